#include "EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Two overlapping buttons; the front one is a later sibling and so drawn on top.
class HitTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(400, 800);  // one pixel per canvas unit
    canvas = Canvas::Create("Canvas");
    back = MakeButton("Back", canvas, {200, 400}, {200, 200});
    // Anchors at opposite corners with a zero sizeDelta stretch the holder over the whole canvas,
    // so positions inside it equal canvas positions.
    holder = GameObject::Create("Holder", canvas, true);
    holder->rectTransform()->anchorMin = {0, 0};
    holder->rectTransform()->anchorMax = {1, 1};
    holder->rectTransform()->sizeDelta = {0, 0};
    front = MakeButton("Front", holder, {200, 400}, {100, 100});
    Frames(1);
  }
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent, true);
    auto* rt = g->rectTransform();
    // Anchored at the parent's bottom-left corner, so pos is the button's centre in canvas units.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    g->AddComponent<Image>();
    return g->AddComponent<Button>();
  }
  // A tap at canvas point (x, y); the driver's pixels have the origin at the top-left.
  void Tap(float x, float y) {
    // Canvas y grows upwards and the queued y downwards, hence 800 - y. Press and release each get
    // a frame of their own.
    Input::QueuePointer(PointerAction::Down, x, 800 - y);
    Frames(1);
    Input::QueuePointer(PointerAction::Up, x, 800 - y);
    Frames(1);
  }
  GameObject* canvas = nullptr;
  GameObject* holder = nullptr;
  Button* back = nullptr;
  Button* front = nullptr;
};

TEST_F(HitTest, TheFrontMostElementTakesTheTouch) {
  Tap(200, 400);
  EXPECT_EQ(front->clicks(), 1);
  EXPECT_EQ(back->clicks(), 0);
  // The back button spans x 100 to 300 and the front one 150 to 250.
  Tap(120, 400);  // outside the front button, inside the back one
  EXPECT_EQ(back->clicks(), 1);
  Tap(20, 20);
  EXPECT_EQ(front->clicks() + back->clicks(), 2);
}

TEST_F(HitTest, AnInactiveParentHidesItsChildrenFromTouches) {
  holder->SetActive(false);
  Tap(200, 400);
  EXPECT_EQ(front->clicks(), 0);
  EXPECT_EQ(back->clicks(), 1);
}

TEST_F(HitTest, AGroupThatDoesNotBlockLetsTouchesThrough) {
  holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap(200, 400);
  EXPECT_EQ(front->clicks(), 0);
  EXPECT_EQ(back->clicks(), 1);
}

TEST_F(HitTest, ANonInteractableGroupStillCatchesTheTouchButNothingHappens) {
  // Unlike blocksRaycasts, this leaves the front button as the target, so the back one gets no
  // click either.
  holder->AddComponent<CanvasGroup>()->interactable = false;
  Tap(200, 400);
  EXPECT_EQ(front->clicks(), 0);
  EXPECT_EQ(back->clicks(), 0);
  EXPECT_FALSE(front->IsInteractable());
}

TEST_F(HitTest, ANonInteractableButtonDoesNotClick) {
  int calls = 0;
  front->onClick.AddListener([&] { ++calls; });
  front->interactable = false;
  Tap(200, 400);
  EXPECT_EQ(calls, 0);
  front->interactable = true;
  Tap(200, 400);
  EXPECT_EQ(calls, 1);
}

TEST_F(HitTest, ReleasingOutsideThePressedButtonIsNoClick) {
  Input::QueuePointer(PointerAction::Down, 200, 400);
  Frames(1);
  // The finger moves off in its own frame before it lifts, from the button's centre to a far
  // corner.
  Input::QueuePointer(PointerAction::Move, 390, 20);
  Frames(1);
  Input::QueuePointer(PointerAction::Up, 390, 20);
  Frames(1);
  EXPECT_EQ(front->clicks(), 0);
}

TEST_F(HitTest, AMaskClipsTouchesToItsRectangle) {
  holder->rectTransform()->anchorMin = holder->rectTransform()->anchorMax = {0, 0};
  holder->rectTransform()->anchoredPosition = {200, 375};
  holder->rectTransform()->sizeDelta = {100, 50};  // covers y 350..400 only
  // Centred on the holder at y 375, so the offset of 25 puts the button's centre back at 400.
  front->rectTransform()->anchorMin = front->rectTransform()->anchorMax = {0.5f, 0.5f};
  front->rectTransform()->anchoredPosition = {0, 25};  // the button spans y 350..450
  holder->AddComponent<RectMask>();
  Tap(200, 420);  // on the button but outside the mask
  EXPECT_EQ(front->clicks(), 0);
  // The clipped part does not swallow the touch; it falls through to the button behind.
  EXPECT_EQ(back->clicks(), 1);
  Tap(200, 370);
  EXPECT_EQ(front->clicks(), 1);
}

TEST_F(HitTest, ARotatedElementIsHitInItsOwnShape) {
  front->rectTransform()->sizeDelta = {160, 20};
  front->rectTransform()->localRotation = 90;  // now 20 wide, 160 tall
  // The turned button spans x 190 to 210 and y 320 to 480, so y 470 hits it though the unturned
  // shape ends at 410.
  Tap(200, 470);
  EXPECT_EQ(front->clicks(), 1);
  // Inside the unturned shape, which reached x 280, but outside the turned one, so the back button
  // takes it.
  Tap(270, 400);
  EXPECT_EQ(front->clicks(), 1);
  EXPECT_EQ(back->clicks(), 1);
}

}  // namespace

// A key that stands for a button presses it only where a tap on it would: an element over it
// (here the front button, as a pop-up or an advert would be), a switched-off button or group,
// or a hidden one keep the key from it.
TEST_F(HitTest, AKeyPressesAButtonOnlyWhereATapWouldReachIt) {
  GameObject* other = GameObject::Create("Other", canvas, true);
  other->rectTransform()->anchorMin = {0, 0};
  other->rectTransform()->anchorMax = {1, 1};
  other->rectTransform()->sizeDelta = {0, 0};
  Button* side = MakeButton("Side", other, {60, 60}, {60, 60});
  Frames(1);
  EXPECT_FALSE(PressAsTap(back->gameObject()));  // the front button lies over its middle
  EXPECT_TRUE(PressAsTap(back->gameObject(), canvas));  // unless what covers it belongs to it
  EXPECT_EQ(back->clicks(), 1);
  EXPECT_TRUE(PressAsTap(front->gameObject()));
  EXPECT_TRUE(PressAsTap(side->gameObject()));
  EXPECT_EQ(front->clicks(), 1);
  EXPECT_EQ(side->clicks(), 1);

  side->interactable = false;
  EXPECT_FALSE(PressAsTap(side->gameObject()));
  side->interactable = true;
  other->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(PressAsTap(side->gameObject()));
  holder->SetActive(false);
  EXPECT_TRUE(PressAsTap(back->gameObject()));  // uncovered now
  EXPECT_FALSE(PressAsTap(front->gameObject()));
  EXPECT_FALSE(PressAsTap(nullptr));
  EXPECT_FALSE(PressAsTap(canvas));  // no button there
  EXPECT_EQ(back->clicks(), 2);
  EXPECT_EQ(front->clicks(), 1);
  EXPECT_EQ(side->clicks(), 1);
}
