#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/Input.h"

using namespace engine;

namespace {

class InputTest : public EngineTest {};

TEST_F(InputTest, PressAndReleaseQueuedTogetherFallInSeparateFrames) {
  Input::QueuePointer(PointerAction::Down, 10, 975 - 20);
  Input::QueuePointer(PointerAction::Move, 30, 975 - 20);
  Input::QueuePointer(PointerAction::Up, 30, 975 - 20);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The move joins the press in the same frame, so the touch begins at x 30, not 10, while the
  // release waits for the next frame.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{30, 20}));  // origin at the bottom-left
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, AHeldTouchIsStationaryUntilItMoves) {
  Input::QueuePointer(PointerAction::Down, 100, 100);
  Frames(2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::QueuePointer(PointerAction::Move, 110, 90);
  Input::QueuePointer(PointerAction::Move, 120, 80);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Both moves add up within the frame: x from 100 to 120, and window y from 100 to 80, which is
  // 20 upwards.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 20}));
  EXPECT_EQ(Input::mousePosition(), (Vector2{120, 975 - 80}));
}

TEST_F(InputTest, HoverMovesThePointerWithoutATouch) {
  Input::QueuePointer(PointerAction::Hover, 5, 975 - 7);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), (Vector2{5, 7}));
}

// One way for a held touch to end, with what must be seen in the first frame and in the one that
// ends it.
struct ReleaseCase {
  const char* what;
  std::vector<std::pair<PointerAction, Vector2>> events;  // window pixels, queued in one frame
  TouchPhase firstPhase;                                    // of the held touch in that frame
  // Counts the frame that takes in the events: 1 when the release ends the touch at once, 2 when a
  // movement has to be shown first.
  int framesToEnd;
  Vector2 endedAt;  // origin at the bottom-left
};

// The release always reports where the finger left the screen, and a frame in which the
// touch moves never ends it: code that follows a finger only while it is down sees the last
// move before the release, however fast it was.
TEST_F(InputTest, TheLastMoveBeforeAReleaseIsSeenWhileTheTouchIsDown) {
  const ReleaseCase cases[] = {
      {"release where it was held", {{PointerAction::Up, {100, 100}}}, TouchPhase::Ended, 1, {100, 875}},
      {"fast move and release",
       {{PointerAction::Move, {120, 100}}, {PointerAction::Move, {140, 100}}, {PointerAction::Up, {140, 100}}},
       TouchPhase::Moved, 2, {140, 875}},
      {"release away from the last move", {{PointerAction::Up, {140, 60}}}, TouchPhase::Moved, 2, {140, 915}},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test body, so each needs its own clean start, with no touch or pointer
    // left over.
    ResetWorld();
    Input::QueuePointer(PointerAction::Down, 100, 100);
    Frames(2);
    ASSERT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    for (const auto& [action, at] : c.events) Input::QueuePointer(action, at.x, at.y);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, c.firstPhase);
    if (c.firstPhase == TouchPhase::Moved) {
      EXPECT_TRUE(Input::GetMouseButton(0));
      EXPECT_EQ(Input::GetTouch(0).position, c.endedAt);
      // The hold was at window (100, 100), which is (100, 875) from the bottom. A release at
      // window (140, 60) ends at (140, 915), so the delta is (40, 40).
      EXPECT_EQ(Input::GetTouch(0).deltaPosition, (c.endedAt - Vector2{100, 875}));
    }
    // Runs no frame at all when the touch has already ended in the first one.
    Frames(c.framesToEnd - 1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).position, c.endedAt);
    if (c.framesToEnd > 1) {
      // The movement was already reported in the frame before, so the ending frame must not report
      // it a second time.
      EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));
    }
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
  }
}

TEST_F(InputTest, AMoveAfterTheReleaseOnlyMovesThePointer) {
  Input::QueuePointer(PointerAction::Down, 100, 100);
  Frames(1);
  Input::QueuePointer(PointerAction::Up, 100, 100);
  Input::QueuePointer(PointerAction::Move, 150, 100);
  Frames(1);
  // The touch ends where it was released; the later move to x 150 shows up only in the mouse
  // position.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 875}));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), (Vector2{150, 875}));
}

}  // namespace

// What lies over the screens and answers a key itself takes it, so the screen below, asking
// later in the frame, sees no press; the next frame starts afresh.
TEST_F(InputTest, AKeyTakenInAFrameIsGoneForLaterReadersOfThatFrame) {
  Input::QueueKey("Escape");
  Input::QueueKey("R");
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown("Escape"));
  EXPECT_TRUE(Input::GetBackKeyDown());
  EXPECT_TRUE(Input::TakeKeyDown("Escape"));
  EXPECT_FALSE(Input::GetKeyDown("Escape"));
  EXPECT_FALSE(Input::GetBackKeyDown());
  EXPECT_FALSE(Input::TakeKeyDown("Escape"));
  EXPECT_TRUE(Input::GetKeyDown("R"));
  Input::QueueKey("Back");
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown("R"));
  EXPECT_TRUE(Input::GetBackKeyDown());
}
