#pragma once
// Plays the level on the board of a running game to its win through the driver, as a finger
// would: each main block dragged by its anchor cell onto its place in the solution.
#include <string>

#include "GameProcess.h"

struct SolvedLevel {
  std::string grid;
  int mainBlocks = 0;
};

// Waits for the board to open for play, then places every main block. Throws when the game
// stops answering (killed, or its output closed).
SolvedLevel SolveBoardLevel(GameProcess& game);

// Steps until the board's win screen has saved the win, at most `frames` frames; false when
// it did not.
bool WaitForSavedWin(GameProcess& game, int frames);
