/*
 * Checks the driver's ordinary commands against a small scene: finding objects, reading
 * properties, and sending taps and drags. Commands go to the driver as JSON and it runs frames
 * through the host callback, so a tap travels through input and hit testing to the button's
 * listener, which raises a counter. The tests read that counter directly, through a component
 * field or through a registered state entry. The 400 x 800 screen and the camera are chosen so
 * that expected rectangles come out in whole pixels.
 */
#include "EngineFixture.h"
#include "engine/Automation.h"
#include "engine/ProcessState.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using nlohmann::json;

namespace {

// Inspect exposes the fields by name, which is what lets "get" answer "Counter.playerWon". A field
// that is not added there cannot be read that way.
struct Counter : BehaviourOf<Counter> {
  static constexpr const char* kTypeName = "Counter";
  int moves = 0;
  bool playerWon = false;
  void Inspect(Fields& f) const override {
    f.Add("moves", moves);
    f.Add("playerWon", playerWon);
  }
};

class AutomationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(400, 800);
    GameObject* camObj = GameObject::Create("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    // Half the view height is 4 units, so 8 units fill the 800 pixels.
    cam->orthographicSize = 4;  // 100 pixels per world unit
    camObj->transform()->localPosition = {0, 0, -10};
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* b = GameObject::Create("Button", canvas, true);
    b->rectTransform()->anchorMin = b->rectTransform()->anchorMax = {0, 1};
    b->rectTransform()->pivot = {0, 1};
    b->rectTransform()->anchoredPosition = {10, -20};  // 10 from the left, 20 from the top
    b->rectTransform()->sizeDelta = {100, 50};
    b->AddComponent<Image>()->color = {1, 0, 0, 0.5f};
    button = b->AddComponent<Button>();
    GameObject* label = GameObject::Create("Label", b, true);
    label->AddComponent<Text>()->text = "Go";
    counter = canvas->AddComponent<Counter>();
    // The count rises only when a click gets all the way through to the listener, so it serves as
    // the evidence in the tap and drag tests.
    button->onClick.AddListener([this] { ++counter->moves; });
    ProcessState::Register("moves", {}, [this](json& out) { out = counter->moves; });
  }
  void TearDown() override {
    // The registered callback captures this fixture and reads counter, so it is removed before the
    // world that holds the counter is reset.
    ProcessState::Unregister("moves");
    EngineTest::TearDown();
  }
  json Do(const json& c) { return driver.Handle(c); }

  Automation driver{AutomationHost{[] { Runtime::Get().Frame(1.f / 60); }, nullptr, nullptr}};
  Button* button = nullptr;
  Counter* counter = nullptr;
};

TEST_F(AutomationTest, FindGivesDrawnBoundsWithTheOriginAtTheTopLeft) {
  json r = Do({{"cmd", "find"}, {"path", "Canvas/Button"}});
  ASSERT_TRUE(r["found"].get<bool>());
  // Measured from the top of the screen, so the anchored y of -20 is reported as 20.
  EXPECT_EQ(r["rect"], json({10.0, 20.0, 100.0, 50.0}));

  GameObject* cell = GameObject::Create("Cell");
  cell->AddComponent<SpriteRenderer>();  // no art: a 1 x 1 unit sprite
  cell->transform()->localPosition = {1, 1, 0};
  cell->transform()->localScale = {0.5f, 0.5f, 1};
  r = Do({{"cmd", "find"}, {"path", "Cell"}});
  // Centre at (200 + 100, 400 - 100) pixels, 50 pixels wide.
  EXPECT_EQ(r["rect"], json({275.0, 275.0, 50.0, 50.0}));
}

TEST_F(AutomationTest, GetReadsPropertiesAndExposedFields) {
  EXPECT_EQ(Do({{"cmd", "get"}, {"path", "Canvas/Button/Label"}, {"what", "text"}})["value"], "Go");
  EXPECT_EQ(Do({{"cmd", "get"}, {"path", "Canvas/Button"}, {"what", "color"}})["value"], json({1.0, 0.0, 0.0, 0.5}));
  Runtime::Get().FindByPath("Canvas")->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // The colour's own alpha of 0.5 times the group's 0.5 on the parent.
  EXPECT_EQ(Do({{"cmd", "get"}, {"path", "Canvas/Button"}, {"what", "alpha"}})["value"], 0.25);
  EXPECT_EQ(Do({{"cmd", "get"}, {"path", "Canvas/Button"}, {"what", "position"}})["value"], json({10.0, -20.0}));
  EXPECT_EQ(Do({{"cmd", "get"}, {"path", "Canvas"}, {"what", "Counter.playerWon"}})["value"], false);
  EXPECT_FALSE(Do({{"cmd", "get"}, {"path", "Canvas"}, {"what", "Counter.nothing"}})["ok"].get<bool>());
  EXPECT_FALSE(Do({{"cmd", "get"}, {"path", "Canvas"}, {"what", "Nothing.moves"}})["ok"].get<bool>());
  button->interactable = false;
  EXPECT_EQ(Do({{"cmd", "get"}, {"path", "Canvas/Button"}, {"what", "interactable"}})["value"], false);
}

TEST_F(AutomationTest, TapsAndDragsReachTheGameThroughFrames) {
  json r = Do({{"cmd", "tap"}, {"path", "Canvas/Button"}});
  // A tap takes two frames, one for the press and one for the release.
  EXPECT_EQ(r["frame"], 2);
  EXPECT_EQ(Do({{"cmd", "state"}, {"name", "moves"}})["value"], 1);
  // The button covers x 10 to 110 and y 20 to 70, so this point misses it.
  Do({{"cmd", "tap"}, {"x", 300}, {"y", 700}});
  EXPECT_EQ(counter->moves, 1);
  // A drag that starts on the button and ends on it is a click; one that leaves it is not.
  Do({{"cmd", "drag"}, {"from", {20, 30}}, {"to", {60, 40}}, {"frames", 3}});
  EXPECT_EQ(counter->moves, 2);
  Do({{"cmd", "drag"}, {"from", {20, 30}}, {"to", {300, 600}}, {"frames", 3}});
  EXPECT_EQ(counter->moves, 2);
  Runtime::Get().FindByPath("Canvas/Button")->SetActive(false);
  // An inactive button cannot be tapped by path: the command is refused, not sent to an empty
  // spot.
  EXPECT_FALSE(Do({{"cmd", "tap"}, {"path", "Canvas/Button"}})["ok"].get<bool>());
}

}  // namespace
