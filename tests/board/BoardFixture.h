#pragma once
// The board scene built in-process on a clean world, with a finger that drags blocks by the
// same pointer events the front end queues.
#include <gtest/gtest.h>

#include <string>

#include "board/BlockManager.h"
#include "board/BoardManager.h"
#include "board/BoardSoundManager.h"
#include "board/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Resets the world and the game state, then opens the board on a screen of that size.
  void OpenBoard(int width = 450, int height = 975, bool waitForPlay = true);
  static void Frames(int n);

  // Pointer events in window pixels (origin top-left), as the front end sends them.
  engine::Vector2 ScreenOf(engine::Vector3 world) const;
  void Down(engine::Vector3 world);
  void Move(engine::Vector3 world);
  void Up();

  // Picks block `a` up by its anchor cell, brings the anchor cell onto `target` and lets go.
  void DragBlockTo(int a, engine::GameObject* target);
  // Picks block `a` up and lets go at a world point.
  void DragBlockToPoint(int a, engine::Vector3 point);
  // The board cell that takes block a's anchor cell in the level's solution.
  engine::GameObject* SolutionAnchor(int a) const;

  // Every board cell shows its empty or stone look.
  ::testing::AssertionResult NoPreviewLeft() const;

  kavo::GameManager* gm = nullptr;
  kavo::BoardManager* board = nullptr;
  kavo::BoardSoundManager* sound = nullptr;
  engine::Vector3 finger_;
  std::string prefsPath_;
};
