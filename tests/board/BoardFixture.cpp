/*
 * Runs the board scene in-process and plays it with queued pointer events and frames of a fixed
 * length. A test calls OpenBoard first, which fills gm, board and sound. The drag helpers then
 * read block and cell positions from gm, turn them into window pixels and step frames so that the
 * scene takes in each event before the next. Preferences go to a file named after the process id,
 * emptied before and after a test.
 */
#include "BoardFixture.h"

#include <filesystem>

#include "board/BoardScene.h"
#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

void BoardTest::SetUp() {
  prefsPath_ = (std::filesystem::temp_directory_path() /
                ("kavo-board-test-" + std::to_string(::getpid()) + ".json"))
                   .string();
  std::filesystem::remove(prefsPath_);
  PlayerPrefs::Open(prefsPath_);
  PlayerPrefs::DeleteAll();
  ProcessState::ResetAll();
}

void BoardTest::TearDown() {
  ProcessState::ResetAll();
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  std::filesystem::remove(prefsPath_);
}

void BoardTest::OpenBoard(int width, int height, bool waitForPlay) {
  // Shutting down first lets a test open the board several times. StaticData is left alone here,
  // so values a test sets beforehand reach the new scene.
  Runtime::Get().Shutdown();
  Time::Reset();
  Input::Reset();
  EventSystem::Reset();
  Screen::SetSize(width, height);
  Screen::ClearSafeArea();
  Runtime::Get().RegisterScene(kBoardScene, BuildBoardScene);
  ASSERT_TRUE(Runtime::Get().LoadNow(kBoardScene));
  Frames(1);
  GameObject* gmObj = Runtime::Get().FindByPath("GameManager");
  ASSERT_NE(gmObj, nullptr);
  gm = gmObj->GetComponent<GameManager>();
  board = Runtime::Get().FindByPath("BoardManager")->GetComponent<BoardManager>();
  sound = Runtime::Get().FindByPath("BoardSoundManager")->GetComponent<BoardSoundManager>();
  if (waitForPlay) {
    // Waits at most 120 frames, 2 s of game time, and stops at the first frame with play running.
    for (int i = 0; i < 120 && board->gamePaused(); ++i) Frames(1);
    ASSERT_FALSE(board->gamePaused());
  }
}

void BoardTest::Frames(int n) {
  // The fixed step keeps timing independent of the machine: 60 frames are one second.
  for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.f / 60.f);
}

Vector2 BoardTest::ScreenOf(Vector3 world) const {
  const Vector3 s = Camera::main()->WorldToScreenPoint(world);
  // World-to-screen y counts from the bottom, pointer y from the top: at height 975, 900 becomes
  // 75.
  return {s.x, static_cast<float>(Screen::height) - s.y};
}

void BoardTest::Down(Vector3 world) {
  // Remembered so that Up can release where the finger last was.
  finger_ = world;
  const Vector2 p = ScreenOf(world);
  Input::QueuePointer(PointerAction::Down, p.x, p.y);
  Frames(1);
}

void BoardTest::Move(Vector3 world) {
  finger_ = world;
  const Vector2 p = ScreenOf(world);
  Input::QueuePointer(PointerAction::Move, p.x, p.y);
  Frames(1);
}

void BoardTest::Up() {
  const Vector2 p = ScreenOf(finger_);
  Input::QueuePointer(PointerAction::Up, p.x, p.y);
  Frames(1);
}

GameObject* BoardTest::SolutionAnchor(int a) const {
  // The anchor's coordinate is the last in its list, while its panel cell is the first in
  // AlvBlockPanel.
  const level::Cell c = gm->alvCoordXY[static_cast<std::size_t>(a)].back();
  return gm->Alveole[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)];
}

void BoardTest::DragBlockTo(int a, GameObject* target) {
  GameObject* cell0 = gm->AlvBlockPanel[static_cast<std::size_t>(a)].front();
  Down(cell0->transform()->position());
  Frames(2);  // the pick-up grows the block to board size
  // The pivot follows the finger: aim so that the anchor cell lands on the target.
  const Vector3 pivot = gm->Block[static_cast<std::size_t>(a)]->transform()->position();
  // Measured after the growth, which changes the distance. With offset (-1, 2) and target (3, 1)
  // the pivot must go to (4, -1).
  const Vector3 offset = cell0->transform()->position() - pivot;
  const Vector3 t = target->transform()->position();
  const Vector3 aim{t.x - offset.x, t.y - offset.y, 0};
  // Two steps, as a finger travels.
  Move({(finger_.x + aim.x) * 0.5f, (finger_.y + aim.y) * 0.5f, 0});
  Move(aim);
  Frames(1);
  Up();
  Frames(20);  // landing or flight home
}

void BoardTest::DragBlockToPoint(int a, Vector3 point) {
  GameObject* cell0 = gm->AlvBlockPanel[static_cast<std::size_t>(a)].front();
  Down(cell0->transform()->position());
  Frames(2);
  Move(point);
  Frames(1);
  // No landing time follows, so the caller can still catch the block in flight.
  Up();
}

::testing::AssertionResult BoardTest::NoPreviewLeft() const {
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) {
      GameObject* cell = gm->Alveole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
      const auto* sr = cell->GetComponent<SpriteRenderer>();
      const bool stone = gm->GridAlv[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == "1";
      // A covered cell must keep its plain look too, since the placed block has cells of its own.
      const std::string expected = stone ? gm->stoneAlv : gm->noColorAlv;
      if (sr->sprite != expected || sr->color.a != 1.f || sr->color.r != 1.f) {
        return ::testing::AssertionFailure() << "cell " << x << "," << y << " shows " << sr->sprite << " at alpha "
                                             << sr->color.a;
      }
    }
  }
  return ::testing::AssertionSuccess();
}
