/*
 * Solves the board of a running game by reading its state through the driver and answering with
 * drags and touches. SolveBoardLevel waits for the board, reads the solution and places the blocks
 * one after another; WaitForSavedWin then steps on until the win shows. Their requests all pass
 * through Checked, so a refused command throws there instead of leading to moves based on missing
 * values.
 */
#include "LevelSolver.h"

#include <stdexcept>

using nlohmann::json;

namespace {

struct Point {
  double x = 0, y = 0;
};

json Checked(GameProcess& game, const json& command) {
  json r = game.Send(command);
  if (!r.is_object() || !r.value("ok", false)) throw std::runtime_error("driver refused " + command.dump() + ": " + r.dump());
  return r;
}

json Field(GameProcess& game, const std::string& path, const std::string& what) {
  return Checked(game, {{"cmd", "get"}, {"path", path}, {"what", what}})["value"];
}

// The rect is x, y, width, height: [100, 200, 50, 40] has its centre at (125, 220).
Point Centre(GameProcess& game, const std::string& path) {
  const json r = Checked(game, {{"cmd", "find"}, {"path", path}});
  if (!r.value("found", false)) throw std::runtime_error("not found: " + path);
  const json rect = r["rect"];
  return {rect[0].get<double>() + rect[2].get<double>() / 2, rect[1].get<double>() + rect[3].get<double>() / 2};
}

void Step(GameProcess& game, int frames) { Checked(game, {{"cmd", "step"}, {"frames", frames}}); }

}  // namespace

SolvedLevel SolveBoardLevel(GameProcess& game) {
  Step(game, 1);
  // Gives up waiting after 40 rounds of 5 frames and carries on with the board as it is.
  for (int i = 0; i < 40 && Field(game, "BoardManager", "BoardManager.gamePaused").get<bool>(); ++i) Step(game, 5);
  SolvedLevel level;
  level.grid = Field(game, "GameManager", "GameManager.stringGrid").get<std::string>();
  level.mainBlocks = Field(game, "GameManager", "GameManager.blocksNumber").get<int>();
  const std::string hints = Field(game, "GameManager", "GameManager.hintOrder").get<std::string>();
  for (char letter : hints.substr(0, static_cast<std::size_t>(level.mainBlocks))) {
    // The first 54 characters are rows of 9 cells. A last occurrence at k = 31 is column 31 % 9 =
    // 4, row 31 / 9 = 3, so Alv4_3.
    const auto k = level.grid.substr(0, 54).rfind(letter);
    const std::string target = "Grid/Alv" + std::to_string(k % 9) + "_" + std::to_string(k / 9);
    const std::string cell0 = std::string("BlockParent/Block") + letter + "/Cell0";
    const Point c0 = Centre(game, cell0);
    // Lifts the block and keeps holding it, so that the cell's offset from the finger can be
    // measured.
    Checked(game, {{"cmd", "drag"}, {"from", {c0.x, c0.y}}, {"to", {c0.x, c0.y - 30}}, {"frames", 3}, {"release", false}});
    const Point held = Centre(game, cell0);
    const Point to = Centre(game, target);
    // The finger is at c0 raised by 30 and moves by the gap left between cell and target. With c0
    // (100, 600), held (100, 530) and target (200, 300) it goes to (200, 340), the cell staying 40
    // above it.
    const Point finger{c0.x + to.x - held.x, c0.y - 30 + to.y - held.y};
    Checked(game, {{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x}, {"y", finger.y}});
    Step(game, 2);
    Checked(game, {{"cmd", "touch"}, {"phase", "up"}, {"x", finger.x}, {"y", finger.y}});
    Step(game, 30);
  }
  return level;
}

bool WaitForSavedWin(GameProcess& game, int frames) {
  for (int i = 0; i < frames; i += 5) {
    if (Field(game, "BoardManager", "BoardManager.won").get<bool>()) {
      // The save is the win screen's first step, in the frame that set "won".
      return true;
    }
    Step(game, 5);
  }
  // The last Step comes after the last look in the loop, so the flag is read once more.
  return Field(game, "BoardManager", "BoardManager.won").get<bool>();
}
