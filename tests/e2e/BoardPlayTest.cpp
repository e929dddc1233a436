// The sample level played on the real binary through the driver, as a player's finger would.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameProcess.h"

using nlohmann::json;

namespace {

const std::string kSampleGrid =
    "000H000000GGHBE0000GHBBBEE00FFAAAEC000FFAADC00000000000000000000000II0000000I00000000I0000";

struct Point {
  double x = 0, y = 0;
};

class Board {
 public:
  explicit Board(const std::string& size, std::vector<std::string> extra = {})
      : game_(Args(size, std::move(extra))) {
    // The level is built in the first frame; the entry animation then pauses play for
    // under a second.
    Step(1);
    for (int i = 0; i < 20 && Get("BoardManager", "BoardManager.gamePaused").get<bool>(); ++i) Step(5);
  }

  static std::vector<std::string> Args(const std::string& size, std::vector<std::string> extra) {
    std::vector<std::string> args{"--scene", "Board", "--size", size};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  json Send(const json& c) { return game_.Send(c); }
  json Board_(const std::string& field) { return Get("BoardManager", "BoardManager." + field); }
  json State(const std::string& name) {
    json r = Send({{"cmd", "state"}, {"name", name}});
    EXPECT_TRUE(r.value("ok", false)) << r;
    return r["value"];
  }
  json Pref(const std::string& key) {
    json prefs = Send({{"cmd", "prefs"}})["prefs"];
    return prefs.contains(key) ? prefs[key]["value"] : json();
  }
  // Steps until the board's field has the value, up to `frames` frames.
  bool WaitFor(const std::string& field, const json& value, int frames) {
    for (int i = 0; i < frames; i += 5) {
      if (Board_(field) == value) return true;
      Step(5);
    }
    return Board_(field) == value;
  }
  // Every main block onto its place.
  void Solve() {
    for (char letter : std::string("ABCDFHEG")) DragTo(letter, SolutionAnchor(letter));
  }
  json Step(int frames) { return Send({{"cmd", "step"}, {"frames", frames}}); }
  json Get(const std::string& path, const std::string& what) {
    json r = Send({{"cmd", "get"}, {"path", path}, {"what", what}});
    EXPECT_TRUE(r.value("ok", false)) << path << " " << what << ": " << r;
    return r["value"];
  }
  json Game(const std::string& field) { return Get("GameManager", "GameManager." + field); }

  Point Centre(const std::string& path) {
    json r = Send({{"cmd", "find"}, {"path", path}});
    EXPECT_TRUE(r.value("found", false)) << path;
    const json rect = r["rect"];
    return {rect[0].get<double>() + rect[2].get<double>() / 2, rect[1].get<double>() + rect[3].get<double>() / 2};
  }

  // The board cell under block `letter`'s anchor (its last cell in reading order) in the solution.
  static std::string SolutionAnchor(char letter) {
    const auto k = kSampleGrid.substr(0, 54).rfind(letter);
    return "Grid/Alv" + std::to_string(k % 9) + "_" + std::to_string(k / 9);
  }
  static std::string Cell(char letter, int i) {
    return std::string("BlockParent/Block") + letter + "/Cell" + std::to_string(i);
  }

  // Picks the block up by its anchor cell and holds it with the anchor over `targetPath`.
  Point Hold(char letter, const std::string& targetPath) {
    const Point c0 = Centre(Cell(letter, 0));
    Send({{"cmd", "drag"}, {"from", {c0.x, c0.y}}, {"to", {c0.x, c0.y - 30}}, {"frames", 3}, {"release", false}});
    Point finger{c0.x, c0.y - 30};
    const Point held = Centre(Cell(letter, 0));
    const Point target = Centre(targetPath);
    finger = {finger.x + target.x - held.x, finger.y + target.y - held.y};
    Send({{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x}, {"y", finger.y}});
    Step(2);
    return finger;
  }
  void Release(Point finger) {
    Send({{"cmd", "touch"}, {"phase", "up"}, {"x", finger.x}, {"y", finger.y}});
    Step(30);
  }
  void DragTo(char letter, const std::string& targetPath) { Release(Hold(letter, targetPath)); }

  // No board cell shows a preview colour.
  void ExpectPlainBoard() {
    for (int k = 0; k < 54; ++k) {
      const std::string path = "Grid/Alv" + std::to_string(k % 9) + "_" + std::to_string(k / 9);
      const std::string sprite = Get(path, "sprite").get<std::string>();
      EXPECT_TRUE(sprite == "board/cell" || sprite == "board/stone") << path << " shows " << sprite;
      EXPECT_DOUBLE_EQ(Get(path, "alpha").get<double>(), 1.0) << path;
    }
  }

  void Screenshot(const std::string& name) {
    const char* keep = std::getenv("KAVO_SCREENSHOT_DIR");
    const std::string dir = keep ? keep : game_.dataDir();
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/" + name + ".png";
    json r = Send({{"cmd", "screenshot"}, {"file", file}});
    ASSERT_TRUE(r.value("ok", false)) << r;
    ASSERT_TRUE(std::filesystem::exists(file));
  }

 private:
  GameProcess game_;
};

class BoardEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(BoardEndToEnd, EveryBlockDraggedOntoItsPlaceWinsInEightMoves) {
  Board b(GetParam());
  const std::string tag = std::string("board-") + GetParam();
  b.Screenshot(tag + "-start");
  bool drewDrag = false;
  for (char letter : std::string("ABCDFHEG")) {
    SCOPED_TRACE(letter);
    const Point finger = b.Hold(letter, Board::SolutionAnchor(letter));
    EXPECT_TRUE(b.Game("blockIsTouched").get<bool>());
    EXPECT_FALSE(b.Game("blockStoredPosition").empty());  // the preview is on
    Point at = finger;
    if (!drewDrag) {
      // Lifted a little off its place the block shows the preview under it, and keeps it.
      const json cell = b.Send({{"cmd", "find"}, {"path", Board::SolutionAnchor(letter)}})["rect"];
      at.y -= 0.4 * cell[3].get<double>();
      b.Send({{"cmd", "touch"}, {"phase", "move"}, {"x", at.x}, {"y", at.y}});
      b.Step(1);
      EXPECT_FALSE(b.Game("blockStoredPosition").empty());
      b.Screenshot(tag + "-drag");
      drewDrag = true;
    }
    b.Release(at);
    EXPECT_TRUE(b.Get(std::string("BlockParent/Block") + letter, "BlockManager.placed").get<bool>());
    b.ExpectPlainBoard();
  }
  EXPECT_TRUE(b.Game("playerWon").get<bool>());
  EXPECT_EQ(b.Game("moves"), 8);
  EXPECT_EQ(b.Game("alvUsed"), 26);
  EXPECT_EQ(b.Game("alvToFill"), 26);
  EXPECT_TRUE(b.Get("BoardManager", "BoardManager.gamePaused").get<bool>());
  json log = b.Send({{"cmd", "log"}});
  EXPECT_NE(log.dump().find("level complete in 8 moves"), std::string::npos);
  b.Screenshot(tag + "-solved");

  // The celebration, then the win screen: three stars, one level's share counted up, and the
  // progress saved as the rules make it for a first win.
  ASSERT_TRUE(b.WaitFor("winStarsShown", 3, 300));
  EXPECT_TRUE(b.Board_("won").get<bool>());
  b.Step(70);
  EXPECT_EQ(b.Get("Canvas/WinContainer/WinBody/WinTexts/Sentences/WinPercent", "text"), "01.3");
  for (int i = 0; i < 3; ++i) {
    const std::string place = "Canvas/WinContainer/WinBody/Stars/Star" + std::to_string(i);
    EXPECT_TRUE(b.Send({{"cmd", "find"}, {"path", place + "/BigShinyStar"}}).value("found", false)) << place;
  }
  EXPECT_EQ(b.Get("Canvas/WinContainer/WinBody/Moves/MovesText", "text"), "8");
  EXPECT_EQ(b.Pref("json_save"), R"({"c":0,"l":{"b0":1},"s":3,"se":1,"dse":0})");
  EXPECT_EQ(b.Pref("json_history"), R"({"b0":{"l0":3}})");
  EXPECT_EQ(b.Pref("levels"), 1);
  const json state = b.State("StaticData");
  EXPECT_EQ(state["_stars_total"], 3);
  EXPECT_EQ(state["chartProgress"][0], 1);
  EXPECT_EQ(state["onTheRoadAgain"], true);
  EXPECT_EQ(state["_session"], 1);
  EXPECT_EQ(b.State("SaveManager")["progress_loaded"], true);
  b.Screenshot(tag + "-win");
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardEndToEnd, ::testing::Values("450x975", "1080x2340"),
                         [](const auto& info) { return std::string(info.param).substr(0, info.param[0] == '4' ? 3 : 4); });

TEST(BoardWin, LastLevelOfAPackEndsWithTheCrown) {
  Board b("450x975", {"--level", "0,80"});
  EXPECT_EQ(b.Board_("gaLevel"), "80");
  b.Solve();
  ASSERT_TRUE(b.WaitFor("winStarsShown", 3, 300));
  EXPECT_EQ(b.State("StaticData")["showCrownReward"], true);
  EXPECT_EQ(b.State("StaticData")["onTheRoadAgain"], false);
  const std::string crown = "Canvas/WinContainer/WinBody/WinTexts/Crown";
  for (int i = 0; i < 60 && b.Get(crown, "scale")[0] != 2.5; ++i) b.Step(5);
  EXPECT_EQ(b.Get(crown, "scale")[0], 2.5);
  b.Step(60);
  EXPECT_EQ(b.Get("Canvas/WinContainer/WinBody/WinTexts/WinTitle", "text"), "Crown Success!");
  EXPECT_EQ(b.Get("Canvas/WinContainer/WinBody/ButtonContinue", "scale")[0], 1.0);
  EXPECT_EQ(b.Pref("json_save"), R"({"c":0,"l":{"b0":80},"s":3,"se":1,"dse":0})");
  b.Screenshot("board-crown");
}

// A quick flick: the last move and the release come in the same frame. The block lands where
// the finger left the screen, not where it was a frame earlier.
TEST(BoardRules, TheMoveThatComesWithTheReleaseCounts) {
  struct Case {
    const char* what;
    char letter;
    std::string from;  // where the block is held before the flick: a board cell, or "" for off the board
  };
  const Case cases[] = {{"from the place one row up", 'C', "Grid/Alv7_3"},
                        {"from off the board", 'H', ""}};
  Board b("450x975");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = Board::SolutionAnchor(c.letter);
    Point finger;
    if (!c.from.empty()) {
      finger = b.Hold(c.letter, c.from);
      ASSERT_FALSE(b.Game("blockStoredPosition").empty());  // it fits there too
    } else {
      finger = b.Hold(c.letter, target);
      const Point top = b.Centre("Canvas/Level");
      finger = {top.x, top.y + 30};
      b.Send({{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x}, {"y", finger.y}});
      b.Step(2);
      ASSERT_TRUE(b.Game("blockStoredPosition").empty());
    }
    const Point held = b.Centre(Board::Cell(c.letter, 0));
    const Point to = b.Centre(target);
    finger = {finger.x + to.x - held.x, finger.y + to.y - held.y};
    b.Send({{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x}, {"y", finger.y}});
    b.Release(finger);
    const std::string block = std::string("BlockParent/Block") + c.letter;
    ASSERT_TRUE(b.Get(block, "BlockManager.placed").get<bool>());
    EXPECT_EQ(b.Get(block, "BlockManager.alvInGridUsed")[0], target);
    b.ExpectPlainBoard();
  }
  EXPECT_EQ(b.Game("moves"), 2);
}

TEST(BoardRules, DropsTapsAndResetThroughTheDriver) {
  Board b("450x975");
  // Dropped outside the board: home again, no move.
  const Point home = b.Centre(Board::Cell('C', 0));
  const Point top = b.Centre("Canvas/Level");
  b.Send({{"cmd", "drag"}, {"from", {home.x, home.y}}, {"to", {top.x, top.y + 30}}, {"frames", 6}});
  EXPECT_TRUE(b.Get("BlockParent/BlockC", "BlockManager.isMoving").get<bool>());
  EXPECT_EQ(b.Get("BoardSoundManager", "BoardSoundManager.lastSound"), "displaced");
  b.Step(30);
  const Point back = b.Centre(Board::Cell('C', 0));
  EXPECT_NEAR(back.x, home.x, 0.5);
  EXPECT_NEAR(back.y, home.y, 0.5);
  EXPECT_EQ(b.Game("moves"), 0);
  b.ExpectPlainBoard();

  // The shared game state is readable by the driver.
  const json state = b.Send({{"cmd", "state"}, {"name", "StaticData"}});
  ASSERT_TRUE(state.value("ok", false)) << state;
  EXPECT_EQ(state["value"]["GameJSON"], "{}");
  EXPECT_EQ(state["value"]["old_order"][8], 4);
  EXPECT_GT(state["value"]["_height_mask"].get<double>(), 700);

  // Reset with nothing placed does nothing, not even a sound.
  const int played = b.Get("BoardSoundManager", "BoardSoundManager.played").get<int>();
  b.Send({{"cmd", "tap"}, {"path", "Canvas/BottomMenu/ButtonReset"}});
  EXPECT_EQ(b.Get("BoardSoundManager", "BoardSoundManager.played").get<int>(), played);

  // A placed block tapped goes home with one move.
  b.DragTo('A', Board::SolutionAnchor('A'));
  ASSERT_TRUE(b.Get("BlockParent/BlockA", "BlockManager.placed").get<bool>());
  EXPECT_EQ(b.Game("moves"), 1);
  b.Send({{"cmd", "tap"}, {"path", Board::Cell('A', 2)}});
  b.Step(30);
  EXPECT_FALSE(b.Get("BlockParent/BlockA", "BlockManager.placed").get<bool>());
  EXPECT_EQ(b.Game("moves"), 2);
  EXPECT_EQ(b.Game("alvUsed"), 0);
  b.ExpectPlainBoard();

  // Reset sends placed blocks home and keeps the moves.
  b.DragTo('A', Board::SolutionAnchor('A'));
  b.DragTo('H', Board::SolutionAnchor('H'));
  ASSERT_EQ(b.Game("moves"), 4);
  b.Send({{"cmd", "tap"}, {"path", "Canvas/BottomMenu/ButtonReset"}});
  EXPECT_EQ(b.Get("BoardSoundManager", "BoardSoundManager.lastSound"), "reset");
  b.Step(30);
  EXPECT_FALSE(b.Get("BlockParent/BlockA", "BlockManager.placed").get<bool>());
  EXPECT_FALSE(b.Get("BlockParent/BlockH", "BlockManager.placed").get<bool>());
  EXPECT_EQ(b.Game("alvUsed"), 0);
  EXPECT_EQ(b.Game("moves"), 4);
}

}  // namespace
