/*
 * Plays pointer presses and drags through the input queue and checks where scroll content and a
 * slider end up. The fixture nests a tall vertical list in the left page of a horizontal view two
 * screens wide. A drag starts on the inner list, and HandOver either leaves it there or passes it
 * to the outer view. Pointer y grows downwards, while anchored positions grow upwards.
 */
#include "EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

// Hands a mostly sideways drag from an inner vertical list to the outer horizontal view.
struct HandOver : BehaviourOf<HandOver>, IBeginDragHandler {
  static constexpr const char* kTypeName = "HandOver";
  ScrollRect* outer = nullptr;
  int handed = 0;
  // The ScrollRect on the same object receives this begin-drag too, so its drag is ended by hand,
  // or the list would stay in a drag. Changing `pointerDrag` sends the later moves to the outer
  // view, which missed the start of the gesture and is therefore given both opening events here.
  // An exact diagonal stays with the list.
  void OnBeginDrag(PointerEventData& e) override {
    const Vector2 d = e.position - e.pressPosition;
    if (std::fabs(d.x) <= std::fabs(d.y)) return;
    GetComponent<ScrollRect>()->OnEndDrag(e);
    e.pointerDrag = outer->gameObject();
    ExecuteEvents::Execute(outer->gameObject(), e, PointerEvent::InitializePotentialDrag);
    ExecuteEvents::Execute(outer->gameObject(), e, PointerEvent::BeginDrag);
    ++handed;
  }
};

class ScrollTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(400, 800);
    canvas = Canvas::Create("Canvas");
    // Outer view: the whole screen, content two screens wide.
    outer = MakeView("Outer", canvas, {400, 800}, {800, 800});
    outer->vertical = false;
    // Inner view on the left page: a tall list.
    inner = MakeView("Inner", outer->content->gameObject(), {400, 800}, {400, 2000});
    inner->horizontal = false;
    // A quarter of the 800 wide content is 200, the middle of the left page.
    inner->rectTransform()->anchorMin = inner->rectTransform()->anchorMax = {0.25f, 0.5f};
    inner->content->anchoredPosition = {0, -600};  // the list's top at the view's top
    handOver = inner->gameObject()->AddComponent<HandOver>();
    handOver->outer = outer;
    Frames(1);
  }
  // Content starts with its left edge on the view's left edge: for 800 in 400 the offset is (800 -
  // 400) / 2 = 200, the right-hand limit of its range. The transparent Image gives the view
  // something a pointer can hit. Inertia is off so that the content rests where the finger leaves
  // it.
  ScrollRect* MakeView(const std::string& name, GameObject* parent, Vector2 size, Vector2 contentSize) {
    GameObject* v = GameObject::Create(name, parent, true);
    v->rectTransform()->sizeDelta = size;
    v->AddComponent<Image>()->color = Color::clear();
    auto* sr = v->AddComponent<ScrollRect>();
    sr->movementType = ScrollRect::MovementType::Clamped;
    sr->inertia = false;
    GameObject* c = GameObject::Create(name + "Content", v, true);
    c->rectTransform()->sizeDelta = contentSize;
    c->rectTransform()->anchoredPosition = {(contentSize.x - size.x) / 2, 0};
    sr->content = c->rectTransform();
    return sr;
  }
  // Runs a frame after each queued event, so the steps arrive as separate moves instead of one
  // jump.
  void Drag(Vector2 from, Vector2 to, int steps) {
    Input::QueuePointer(PointerAction::Down, from.x, from.y);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Input::QueuePointer(PointerAction::Move, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      Frames(1);
    }
    Input::QueuePointer(PointerAction::Up, to.x, to.y);
    Frames(1);
  }
  GameObject* canvas = nullptr;
  ScrollRect* outer = nullptr;
  ScrollRect* inner = nullptr;
  HandOver* handOver = nullptr;
};

TEST_F(ScrollTest, AVerticalDragScrollsTheInnerList) {
  Drag({200, 600}, {200, 400}, 10);  // finger moves up the screen: the list scrolls up
  EXPECT_EQ(handOver->handed, 0);
  // The content follows the finger from where the drag began: the first 20 px step only
  // passed the drag threshold.
  EXPECT_NEAR(inner->content->anchoredPosition.y, -600 + 180, 1e-3f);
  EXPECT_NEAR(outer->content->anchoredPosition.x, 200, 1e-3f);
}

TEST_F(ScrollTest, ASidewaysDragIsHandedToTheOuterView) {
  // Each step is (-15, 2). The first passes the threshold and is judged sideways, and the other
  // nine move the outer content by 9 * 15 = 135.
  Drag({300, 400}, {150, 420}, 10);
  EXPECT_EQ(handOver->handed, 1);
  EXPECT_NEAR(inner->content->anchoredPosition.y, -600, 1e-3f);
  EXPECT_NEAR(outer->content->anchoredPosition.x, 200 - 135, 1e-3f);
}

TEST_F(ScrollTest, ClampedEdgesStopTheContentAtTheEnd) {
  Drag({100, 400}, {390, 400}, 10);  // pulling right past page 0
  EXPECT_NEAR(outer->content->anchoredPosition.x, 200, 1e-3f);
}

TEST_F(ScrollTest, AnElasticEdgeGivesAndSpringsBack) {
  outer->movementType = ScrollRect::MovementType::Elastic;
  // Written out instead of using Drag, because the stretched position has to be read before the
  // finger lifts.
  Input::QueuePointer(PointerAction::Down, 100, 400);
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    Input::QueuePointer(PointerAction::Move, 100 + 20.f * i, 400);
    Frames(1);
  }
  const float pulled = outer->content->anchoredPosition.x;
  EXPECT_GT(pulled, 200);
  EXPECT_LT(pulled, 400);  // resisted: less than the finger's 200
  Input::QueuePointer(PointerAction::Up, 300, 400);
  Frames(120);
  EXPECT_NEAR(outer->content->anchoredPosition.x, 200, 0.5f);
}

TEST_F(ScrollTest, ASliderFollowsThePress) {
  GameObject* s = GameObject::Create("Slider", canvas, true);
  s->rectTransform()->sizeDelta = {200, 40};
  s->rectTransform()->anchoredPosition = {0, 300};
  s->AddComponent<Image>();
  auto* slider = s->AddComponent<Slider>();
  float seen = -1;
  slider->onValueChanged.AddListener([&](float v) { seen = v; });
  Frames(1);
  // The slider is centred at x 200 and 200 wide, so it spans 100 to 300 and (250 - 100) / 200 =
  // 0.75. Its centre is 300 above the middle of the screen, which is 100 from the top. It was
  // added to the canvas after the outer view and so lies over it.
  Input::QueuePointer(PointerAction::Down, 250, 100);  // 3/4 along
  Frames(1);
  Input::QueuePointer(PointerAction::Up, 250, 100);
  Frames(1);
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  EXPECT_NEAR(seen, 0.75f, 1e-4f);
}

}  // namespace
