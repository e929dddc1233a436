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
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 20}));
  EXPECT_EQ(Input::mousePosition(), (Vector2{120, 975 - 80}));
}

TEST_F(InputTest, HoverMovesThePointerWithoutATouch) {
  Input::QueuePointer(PointerAction::Hover, 5, 975 - 7);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), (Vector2{5, 7}));
}

}  // namespace
