/*
 * Plays the menus and the board through the driver, moving the game on by counted frames and
 * looking at it in between. The waiting methods return false when their frames run out, leaving
 * the test to decide, while Get, State and Centre record a test failure on a bad reply and carry
 * on. Taps and block drags first turn an object's path into a screen point with Centre. Quit comes
 * last, since it closes the connection to the game.
 */
#include "MenuPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using nlohmann::json;

bool MenuPlayer::WaitForScene(const std::string& scene, int frames) {
  for (int i = 0; i < frames; i += 5) {
    // The scene name comes with the reply to the step itself. The 50 frames after a match are not
    // counted in `frames`.
    if (Step(5)["scene"] == scene) {
      Step(50);  // the screen's entry animation
      return true;
    }
  }
  return false;
}

bool MenuPlayer::WaitForBoard(const std::string& level, int frames) {
  for (int i = 0; i < frames; i += 5) {
    const json r = Step(5);
    // The order matters: Get records a test failure when refused, so Found comes first and gaLevel
    // is asked with a plain Send, where a refusal just fails to match. The pause and the timer are
    // read only once the right level is there.
    if (r["scene"] == "Board" && Found("BoardManager") &&
        Send({{"cmd", "get"}, {"path", "BoardManager"}, {"what", "BoardManager.gaLevel"}})["value"] == level &&
        !Get("BoardManager", "BoardManager.gamePaused").get<bool>() &&
        Get("BoardManager", "BoardManager.timer").get<double>() > 0) {  // its entry is over: play runs
      return true;
    }
  }
  return false;
}

bool MenuPlayer::WaitForScale(const std::string& path, double scale, int frames) {
  for (int i = 0; i < frames; i += 5) {
    // Looks before stepping, so a scale already reached costs no frames. Only the first component
    // is compared, and exactly, so an animation has to land on the value.
    if (Get(path, "scale")[0] == scale) return true;
    Step(5);
  }
  return false;
}

// A reply without a value gives null after the failure is recorded; a caller's get<bool>() or
// get<double>() on it then throws.
json MenuPlayer::Get(const std::string& path, const std::string& what) {
  json r = Send({{"cmd", "get"}, {"path", path}, {"what", what}});
  EXPECT_TRUE(r.value("ok", false)) << path << " " << what << ": " << r;
  return r["value"];
}

bool MenuPlayer::Found(const std::string& path) { return Send({{"cmd", "find"}, {"path", path}}).value("found", false); }

// An object that does not exist counts as inactive and fails no test, which lets the waiting loops
// ask for things yet to appear.
bool MenuPlayer::Active(const std::string& path) {
  json r = Send({{"cmd", "find"}, {"path", path}});
  return r.value("found", false) && r.value("active", false);
}

json MenuPlayer::State(const std::string& record, const std::string& field) {
  json r = Send({{"cmd", "state"}, {"name", record}});
  EXPECT_TRUE(r.value("ok", false)) << r;
  return r["value"][field];
}

json MenuPlayer::Pref(const std::string& key) {
  json prefs = Send({{"cmd", "prefs"}})["prefs"];
  // A key that was never stored gives null, not a failure.
  return prefs.contains(key) ? prefs[key]["value"] : json();
}

ScreenPoint MenuPlayer::Centre(const std::string& path) {
  json r = Send({{"cmd", "find"}, {"path", path}});
  EXPECT_TRUE(r.value("found", false)) << path;
  const json rect = r["rect"];
  // The point falls back to (0, 0), so a Tap on a missing object still sends its touch there,
  // after the failure is recorded.
  if (!rect.is_array() || rect.size() < 4) return {};
  return {rect[0].get<double>() + rect[2].get<double>() / 2, rect[1].get<double>() + rect[3].get<double>() / 2};
}

void MenuPlayer::Tap(const std::string& path, int framesAfter) {
  // The position is taken once, just before the tap, so a target still sliding may have left it.
  const ScreenPoint p = Centre(path);
  Send({{"cmd", "tap"}, {"x", p.x}, {"y", p.y}});
  Step(framesAfter);
}

bool MenuPlayer::SkipFirstTutorialOffer() {
  const std::string offer = "Canvas/TutoFirstContainer";
  for (int i = 0; i < 120 && !Active(offer); ++i) Step(5);
  // Asked again because the loop also ends after 120 rounds, or 600 frames, without an offer.
  if (!Active(offer)) return false;
  Step(30);  // it slides in before its buttons take presses
  Tap(offer + "/TutoFirstBody/Skip");
  return true;
}

void MenuPlayer::Flick(double y, bool toTheLeft) {
  // These x positions are fixed pixels whatever the screen's size, so the screen must be wider
  // than 350.
  const double from = toTheLeft ? 350 : 100, to = toTheLeft ? 100 : 350;
  Send({{"cmd", "drag"}, {"from", {from, y}}, {"to", {to, y}}, {"frames", 6}});
}

void MenuPlayer::SolveBoard() {
  for (int i = 0; i < 40 && Get("BoardManager", "BoardManager.gamePaused").get<bool>(); ++i) Step(5);
  const std::string grid = Get("GameManager", "GameManager.stringGrid").get<std::string>();
  const std::string order = Get("GameManager", "GameManager.hintOrder").get<std::string>();
  // hintOrder may hold more letters than there are main blocks; only the first blocksNumber of
  // them are placed.
  const std::string blocks = order.substr(0, static_cast<std::size_t>(Get("GameManager", "GameManager.blocksNumber").get<int>()));
  for (char letter : blocks) {
    // The block's anchor, its first cell, goes where its last cell in reading order lies.
    const auto k = grid.substr(0, 54).rfind(letter);
    // With 9 cells to a row, k = 22 is column 4, row 2: Alv4_2.
    const std::string target = "Grid/Alv" + std::to_string(k % 9) + "_" + std::to_string(k / 9);
    const std::string cell = std::string("BlockParent/Block") + letter + "/Cell0";
    const ScreenPoint c0 = Centre(cell);
    // The block stays held after this, as its cell need not lie under the finger while dragged;
    // the next lines measure where it is.
    Send({{"cmd", "drag"}, {"from", {c0.x, c0.y}}, {"to", {c0.x, c0.y - 30}}, {"frames", 3}, {"release", false}});
    const ScreenPoint held = Centre(cell);
    const ScreenPoint place = Centre(target);
    // Shifts the finger from its present place by the distance the cell still has to go: a cell
    // held at x 180 with its place at x 240 moves the finger 60 to the right.
    const ScreenPoint finger{c0.x + place.x - held.x, c0.y - 30 + place.y - held.y};
    Send({{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x}, {"y", finger.y}});
    Step(2);
    Send({{"cmd", "touch"}, {"phase", "up"}, {"x", finger.x}, {"y", finger.y}});
    // Lets the drop play out before the next block is measured and picked up.
    Step(30);
  }
}

bool MenuPlayer::WaitForContinue(int frames) {
  const std::string button = "Canvas/WinContainer/WinBody/ButtonContinue";
  for (int i = 0; i < frames; i += 10) {
    // The container is checked first, so that Get is not asked for the button before the win
    // screen is up.
    if (Active("Canvas/WinContainer") && Get(button, "scale")[0] == 1.0) return true;
    Step(10);
  }
  return false;
}

void MenuPlayer::Screenshot(const std::string& name) {
  const char* keep = std::getenv("KAVO_SCREENSHOT_DIR");
  // Without the variable the picture goes to the folder GameProcess made, which is deleted along
  // with this player.
  const std::string dir = keep ? keep : game_.dataDir();
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/" + name + ".png";
  json r = Send({{"cmd", "screenshot"}, {"file", file}});
  EXPECT_TRUE(r.value("ok", false)) << r;
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

int MenuPlayer::Quit() {
  EXPECT_TRUE(Send({{"cmd", "quit"}}).value("ok", false));
  // The reply to quit has been read by now, so Wait only has to close the input and collect the
  // exit code.
  return game_.Wait();
}
