// Sideways gestures on the two paging screens: quick flicks and slow drags, where they leave
// the pages, and a drag that starts on a pack panel going sideways or down the list.
#include <cmath>

#include "MenusFixture.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "menus/ChartManager.h"
#include "menus/LevelManager.h"
#include "menus/ScrollHorizontalManager.h"
#include "menus/ScrollVerticalManager.h"
#include "menus/SwipeRules.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

TEST(SwipeRules, WhereAFlickOrASlowDragLeavesThePages) {
  // A flick goes by the finger's travel: 80 units still stay on the page and 81 turn it. Pages
  // stop at 0 and 1.
  const struct {
    int page;
    float dx;
    int next;
  } packFlicks[] = {{0, -100, 1}, {0, 100, 0}, {1, 100, 0}, {1, -100, 1}, {0, -80, 0}, {0, -81, 1}, {1, 0, 1}};
  for (const auto& c : packFlicks) EXPECT_EQ(SwipeRules::PackMenuFlick(c.page, c.dx), c.next) << c.page << " " << c.dx;
  // A settle goes by the sign of the content's x, as the pages rest at 200 and -200. Exactly 0 is
  // halfway and keeps the current page.
  const struct {
    int page;
    float x;
    int next;
  } packSettles[] = {{0, -30, 1}, {0, 30, 0}, {1, 30, 0}, {1, -30, 1}, {0, 0, 0}, {1, 0, 1}};
  for (const auto& c : packSettles) EXPECT_EQ(SwipeRules::PackMenuSettle(c.page, c.x), c.next) << c.page << " " << c.x;
  const struct {
    int page;
    float dx;
    int next;
  } chartFlicks[] = {{3, -100, 3}, {1, -100, 2}, {0, 100, 0}, {2, 100, 1}, {0, -100, 1}, {1, 79, 1}};
  for (const auto& c : chartFlicks) EXPECT_EQ(SwipeRules::ChartFlick(c.page, c.dx), c.next) << c.page << " " << c.dx;
  // The container's x alone picks the page. The borders 400, 0 and -400 belong to the lower page,
  // so 0 gives page 1 and -1 gives page 2.
  const struct {
    float x;
    int page;
  } chartSettles[] = {{601, 0}, {400, 0}, {399, 1}, {0, 1}, {-1, 2}, {-250, 2}, {-400, 2}, {-401, 3}, {-900, 3}};
  for (const auto& c : chartSettles) EXPECT_EQ(SwipeRules::ChartSettle(c.x), c.page) << c.x;
}

class Swipe : public MenusTest {
 protected:
  static float Px(float canvasUnits) { return canvasUnits * Canvas::ScaleFactor(); }
  // Down at `from`, a small first step the same way that starts the drag, then (dx, dy) canvas
  // units more over `frames` frames, so that the dragged content moves by exactly that.
  static void DragBy(Vector2 from, float dx, float dy, int frames, bool release = true) {
    Input::QueuePointer(PointerAction::Down, from.x, from.y);
    Frames(1);
    // Divides the first step below, so dx and dy must not both be zero. That step is 12 window
    // pixels long whatever the scale: (-6, -60) moves about 1.2 left and 11.9 down the window.
    const float length = std::sqrt(dx * dx + dy * dy);
    // Screen y grows downwards: a drag up the canvas is a smaller window y.
    const Vector2 start{from.x + 12 * dx / length, from.y - 12 * dy / length};
    Input::QueuePointer(PointerAction::Move, start.x, start.y);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(frames);
      // Measured from the end of the first step, not from the press, so the step that starts the
      // drag adds nothing to the distance.
      Input::QueuePointer(PointerAction::Move, start.x + Px(dx) * t, start.y - Px(dy) * t);
      Frames(1);
    }
    // Kept so that a later LetGo lifts at the last move's point and adds no travel of its own.
    finger_ = {start.x + Px(dx), start.y - Px(dy)};
    if (release) LetGo();
  }
  // Lifts the finger where it is.
  static void LetGo() { Release(finger_); }
  static inline Vector2 finger_;
};

class PackMenuSwipe : public Swipe {
 protected:
  // The base SetUp comes first, because Open needs the clean store. Both pointers belong to the
  // scene opened here and are stale once another is opened. The wait for the entry to end gives up
  // after 120 frames, 2 seconds of game time.
  void SetUp() override {
    Swipe::SetUp();
    Open("LevelMenu");
    lm = Manager<LevelManager>("LevelManager");
    shm = lm->shm;
    for (int i = 0; i < 120 && lm->gamePaused; ++i) Frames(1);
  }
  float ContentX() const { return shm->myScrollView->content->anchoredPosition.x; }
  Vector2 OnAPanel() { return ScreenCentre(lm->Panel[2]); }
  LevelManager* lm = nullptr;
  ScrollHorizontalManager* shm = nullptr;
};

TEST_F(PackMenuSwipe, AQuickFlickToTheLeftTurnsToTheSecondPage) {
  DragBy(OnAPanel(), -100, 0, 5);  // 0.1 s
  // 45 frames are 0.75 s of game time, enough for the page move to end exactly on its rest
  // position.
  Frames(45);
  EXPECT_EQ(lm->panelView, 1);
  EXPECT_EQ(lm->lastSound, "switch");
  EXPECT_FLOAT_EQ(ContentX(), -200);
  EXPECT_FALSE(shm->panelMoving);
}

TEST_F(PackMenuSwipe, AQuickFlickToTheRightOnTheFirstPageSpringsBackWithoutAPageMove) {
  DragBy(OnAPanel(), 100, 0, 5);
  // The content follows the finger past its rest at 200 before it springs back.
  EXPECT_GT(ContentX(), 200);
  Frames(60);
  EXPECT_EQ(lm->panelView, 0);
  EXPECT_EQ(shm->pageMoves, 0);
  EXPECT_EQ(lm->lastSound, "");
  EXPECT_NEAR(ContentX(), 200, 0.5f);
  // The list scrolls again at once.
  EXPECT_TRUE(shm->ScrollVertical[0]->isActiveAndEnabled());
}

struct SlowDragCase {
  float dx;  // the content starts at 200
  int page;
  const char* sound;
};
// The text becomes part of the test's name, which takes no minus sign, hence the direction word
// and the absolute value: -230 gives "Left230".
void PrintTo(const SlowDragCase& c, std::ostream* os) { *os << (c.dx < 0 ? "Left" : "Right") << std::abs(c.dx); }

class PackMenuSlowDrag : public PackMenuSwipe, public ::testing::WithParamInterface<SlowDragCase> {};

TEST_P(PackMenuSlowDrag, ASlowDragSettlesOnThePageItWasReleasedNearest) {
  const SlowDragCase& c = GetParam();
  // With the first step this takes 25 frames, about 0.42 s, against 0.1 s for the flicks, so the
  // release is judged by position. The finger stays down so that the position can be checked
  // before anything settles.
  DragBy(OnAPanel(), c.dx, 0, 24, false);
  EXPECT_NEAR(ContentX(), 200 + c.dx, 0.5f);
  LetGo();
  Frames(45);
  EXPECT_EQ(lm->panelView, c.page);
  EXPECT_EQ(lm->lastSound, c.sound);
  EXPECT_FLOAT_EQ(ContentX(), SwipeRules::PackMenuRestX(c.page));
  // Going back to the page it started on counts as a page move too, only without the sound.
  EXPECT_EQ(shm->pageMoves, 1);
}

// The two cases fall either side of the halfway point: 200 - 230 = -30 settles on page 1, and 200
// - 170 = 30 returns to page 0.
INSTANTIATE_TEST_SUITE_P(Drags, PackMenuSlowDrag,
                         ::testing::Values(SlowDragCase{-230, 1, "switch"}, SlowDragCase{-170, 0, ""}),
                         ::testing::PrintToStringParamName());

TEST_F(PackMenuSwipe, ADragPulledPastTheFirstPageStartsNoPageMove) {
  DragBy(OnAPanel(), 60, 0, 24, false);
  // Only a lower bound is checked, since a pull beyond the first page need not move the content by
  // the full 60.
  EXPECT_GT(ContentX(), 230);
  LetGo();
  Frames(60);
  EXPECT_EQ(shm->pageMoves, 0);
  EXPECT_EQ(lm->panelView, 0);
  EXPECT_NEAR(ContentX(), 200, 0.5f);
}

TEST_F(PackMenuSwipe, ADiagonalDragPagesWhenItGoesMoreSidewaysThanDown) {
  // Both drags act on the same list, and its counters add up. The zeros after the first drag are
  // therefore what make the ones after the second belong to the sideways drag alone.
  auto* list = lm->ScrollVertical[0]->GetComponent<ScrollVerticalManager>();
  const float listY = lm->PanelParent[0]->rectTransform()->anchoredPosition.y;
  // Mostly down the list: the list scrolls, the pages stay.
  DragBy(OnAPanel(), -6, -60, 12);
  Frames(30);
  EXPECT_EQ(list->handedOver, 0);
  EXPECT_EQ(shm->swipeChecks, 0);
  EXPECT_NE(lm->PanelParent[0]->rectTransform()->anchoredPosition.y, listY);
  // Mostly sideways: handed to the pages, which turn.
  DragBy(OnAPanel(), -140, -50, 5);
  Frames(45);
  EXPECT_EQ(list->handedOver, 1);
  EXPECT_EQ(shm->swipeChecks, 1);
  EXPECT_EQ(lm->panelView, 1);
}

class ChartSwipe : public Swipe {
 protected:
  void OpenOnPage(int page) {
    StaticData::chartNumber = 1;
    // A chart page holds 20 levels and the chart opens on the next level's page, so page * 20 wins
    // lead to that page: 60 wins open page 3. The key "b1" has to match the chart number set
    // above.
    StoreProgress(R"({"c":0,"l":{"b1":)" + std::to_string(page * 20) + R"(},"s":0,"se":1,"dse":0})");
    Open("ChartMenu");
    cm = Manager<ChartManager>("ChartManager");
    Frames(60);
    ASSERT_EQ(cm->panelView, page);
  }
  float ContainerX() const { return cm->PanelParent->rectTransform()->anchoredPosition.x; }
  Vector2 Middle() const { return ScreenCentre(cm->PanelController); }
  ChartManager* cm = nullptr;
};

struct ChartFlickCase {
  int page, next;
  const char* sound;
};
// The starting page alone makes the name, so two cases from the same page would clash.
void PrintTo(const ChartFlickCase& c, std::ostream* os) { *os << "FromPage" << c.page; }

class ChartFlick : public ChartSwipe, public ::testing::WithParamInterface<ChartFlickCase> {};

TEST_P(ChartFlick, AQuickFlickTurnsOnePageButNotPastTheLast) {
  const ChartFlickCase& c = GetParam();
  OpenOnPage(c.page);
  DragBy(Middle(), -100, 0, 5);  // 0.1 s
  Frames(45);
  EXPECT_EQ(cm->panelView, c.next);
  EXPECT_EQ(cm->lastSound, c.sound);
  EXPECT_FLOAT_EQ(ContainerX(), SwipeRules::ChartRestX(c.next));
  // The flick is examined even on page 3, where it turns nothing.
  EXPECT_EQ(cm->swipeChecks, 1);
}

INSTANTIATE_TEST_SUITE_P(Flicks, ChartFlick,
                         ::testing::Values(ChartFlickCase{3, 3, ""}, ChartFlickCase{1, 2, "switch"}),
                         ::testing::PrintToStringParamName());

TEST_F(ChartSwipe, ASlowDragSettlesOnThePageUnderTheContainer) {
  OpenOnPage(1);  // at 200
  // From 200 the container goes to -250, which lies between 0 and -400 and so belongs to page 2.
  // It then moves back 50 units to rest at -200.
  DragBy(Middle(), -450, 0, 30, false);
  EXPECT_NEAR(ContainerX(), -250, 0.5f);
  LetGo();
  Frames(45);
  EXPECT_EQ(cm->panelView, 2);
  EXPECT_EQ(cm->lastSound, "switch");
  EXPECT_FLOAT_EQ(ContainerX(), -200);
}

}  // namespace
