// A press or a drag whose object goes while the finger is still down: a scene load, a
// destruction at the end of the frame, or a handler that removes its own object at once. The
// rest of the gesture must reach nothing (under AddressSanitizer, a release sent to the freed
// object is a heap-use-after-free), and the next press must work as usual.
#include <map>
#include <string>

#include "EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Every pointer event a full-screen element receives, counted by its scene's name.
std::map<std::string, std::map<std::string, int>>& Tally() {
  static std::map<std::string, std::map<std::string, int>> t;
  return t;
}

struct Pad : BehaviourOf<Pad>,
             IPointerDownHandler,
             IPointerUpHandler,
             IPointerClickHandler,
             IInitializePotentialDragHandler,
             IBeginDragHandler,
             IDragHandler,
             IEndDragHandler {
  static constexpr const char* kTypeName = "Pad";
  std::string scene;
  bool destroyOnDown = false;
  void Note(const char* what) { ++Tally()[scene][what]; }
  void OnPointerDown(PointerEventData&) override {
    Note("down");
    if (destroyOnDown) GameObject::DestroyImmediate(gameObject());
  }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
};

Pad* BuildPadScene(const std::string& name) {
  Screen::SetSize(400, 800);
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* g = GameObject::Create("Pad", canvas, true);
  g->rectTransform()->anchorMin = {0, 0};
  g->rectTransform()->anchorMax = {1, 1};
  g->rectTransform()->sizeDelta = {0, 0};
  g->AddComponent<Image>();
  auto* pad = g->AddComponent<Pad>();
  pad->scene = name;
  return pad;
}

enum class Gone { SceneLoad, DestroyAtFrameEnd, DestroyedByItsOwnDownHandler };

struct HeldCase {
  const char* name;
  Gone gone;
  bool drag;  // the finger moves past the drag threshold before the object goes
};

class HeldPointerTest : public EngineTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Tally().clear();
    Runtime::Get().RegisterScene("A", [] { BuildPadScene("A"); });
    Runtime::Get().RegisterScene("B", [] { BuildPadScene("B"); });
    Runtime::Get().LoadNow("A");
    Frames(1);
  }
  void TearDown() override {
    Tally().clear();
    EngineTest::TearDown();
  }
  static void Touch(PointerAction a, float x, float y) {
    Input::QueuePointer(a, x, y);
    Frames(1);
  }
  static Pad* CurrentPad() {
    GameObject* g = Runtime::Get().FindByPath("//Pad");
    return g ? g->GetComponent<Pad>() : nullptr;
  }
};

TEST_P(HeldPointerTest, TheRestOfTheGestureReachesNothingAndTheNextPressWorks) {
  const HeldCase& c = GetParam();
  if (c.gone == Gone::DestroyedByItsOwnDownHandler) CurrentPad()->destroyOnDown = true;
  Touch(PointerAction::Down, 200, 400);
  EXPECT_EQ(Tally()["A"]["down"], 1);
  if (c.drag) {
    Touch(PointerAction::Move, 200, 300);
    if (c.gone != Gone::DestroyedByItsOwnDownHandler) {
      EXPECT_EQ(Tally()["A"]["begin"], 1);
    }
  }
  const auto seenInA = Tally()["A"];
  if (c.gone == Gone::SceneLoad) Runtime::Get().RequestLoad("B");
  if (c.gone == Gone::DestroyAtFrameEnd) GameObject::Destroy(CurrentPad()->gameObject());
  Frames(1);
  Touch(PointerAction::Move, 210, 250);
  Touch(PointerAction::Move, 220, 200);
  Touch(PointerAction::Up, 220, 200);
  Frames(2);
  EXPECT_EQ(Tally()["A"], seenInA) << "the old object heard more of the gesture";
  EXPECT_TRUE(Tally()["B"].empty()) << "the new scene heard a gesture that began before it";

  // A fresh press on whatever is there now is a click.
  Pad* now = CurrentPad();
  if (!now) {
    BuildPadScene("C");
    Frames(1);
    now = CurrentPad();
  }
  ASSERT_NE(now, nullptr);
  Touch(PointerAction::Down, 100, 100);
  Touch(PointerAction::Up, 100, 100);
  EXPECT_EQ(Tally()[now->scene]["click"], 1);
}

const HeldCase kCases[] = {
    {"PressAcrossASceneLoad", Gone::SceneLoad, false},
    {"DragAcrossASceneLoad", Gone::SceneLoad, true},
    {"PressOnAnObjectDestroyedAtFrameEnd", Gone::DestroyAtFrameEnd, false},
    {"DragOfAnObjectDestroyedAtFrameEnd", Gone::DestroyAtFrameEnd, true},
    {"PressOnAnObjectItsDownHandlerRemoves", Gone::DestroyedByItsOwnDownHandler, false},
    {"DragOnAnObjectItsDownHandlerRemoves", Gone::DestroyedByItsOwnDownHandler, true},
};

INSTANTIATE_TEST_SUITE_P(EveryWayToGo, HeldPointerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
