// Shipped levels played on the real binary through the driver, as a player's finger would.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameProcess.h"

using nlohmann::json;

namespace {

struct Point {
  double x = 0, y = 0;
};

// A shipped level set, as the catalogue reads it.
json LevelSetFile(const std::string& name) {
  std::ifstream in(std::string(KAVO_ASSET_DIR) + "/levels/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// Pack position 14 plays level set 14 in either pack order.
constexpr int kPack = 14;

// The level number (1 to 79) of that pack with the most main blocks and a decoy: the longest
// play that is not the pack's last level.
int BusiestLevel() {
  const json set = LevelSetFile("levels_14.json");
  int best = 1, most = 0;
  for (int n = 1; n < 80; ++n) {
    const json& r = set[std::to_string(kPack * 80 + n)];
    if (r["e"].get<int>() > 0 && r["b"].get<int>() > most) {
      most = r["b"].get<int>();
      best = n;
    }
  }
  return best;
}

class Board {
 public:
  explicit Board(const std::string& size, std::vector<std::string> extra = {})
      : game_(Args(size, std::move(extra))) {
    // The level is built in the first frame; the entry animation then pauses play for
    // under a second.
    Step(1);
    for (int i = 0; i < 20 && Get("BoardManager", "BoardManager.gamePaused").get<bool>(); ++i) Step(5);
    grid_ = Game("stringGrid").get<std::string>();
    const std::string hints = Game("hintOrder").get<std::string>();
    mainBlocks_ = hints.substr(0, static_cast<std::size_t>(Game("blocksNumber").get<int>()));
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
  // The main blocks of the level played, in its hint order.
  const std::string& MainBlocks() const { return mainBlocks_; }
  // Every main block onto its place.
  void Solve() {
    for (char letter : mainBlocks_) DragTo(letter, SolutionAnchor(letter));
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
  std::string SolutionAnchor(char letter) const {
    const auto k = grid_.substr(0, 54).rfind(letter);
    return "Grid/Alv" + std::to_string(k % 9) + "_" + std::to_string(k / 9);
  }
  // Whether every cell of the block's place, one row higher, is a target cell too.
  bool FitsOneRowUp(char letter) const {
    for (std::size_t k = 0; k < 54; ++k) {
      if (grid_[k] != letter) continue;
      if (k < 9) return false;
      const char above = grid_[k - 9];
      if (above == '0' || above == '1') return false;
    }
    return true;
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
  std::string grid_;
  std::string mainBlocks_;
};

class BoardEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(BoardEndToEnd, EveryBlockDraggedOntoItsPlaceWinsWithOneMoveEach) {
  const int number = BusiestLevel();
  Board b(GetParam(), {"--level", std::to_string(kPack) + "," + std::to_string(number)});
  const int blocks = static_cast<int>(b.MainBlocks().size());
  ASSERT_GE(blocks, 5);
  ASSERT_GE(b.Game("extraBlocksNumber").get<int>(), 1);
  const std::string tag = std::string("board-") + GetParam();
  b.Screenshot(tag + "-start");
  bool drewDrag = false;
  for (char letter : b.MainBlocks()) {
    SCOPED_TRACE(letter);
    const Point finger = b.Hold(letter, b.SolutionAnchor(letter));
    EXPECT_TRUE(b.Game("blockIsTouched").get<bool>());
    EXPECT_FALSE(b.Game("blockStoredPosition").empty());  // the preview is on
    Point at = finger;
    if (!drewDrag) {
      // Lifted a little off its place the block shows the preview under it, and keeps it.
      const json cell = b.Send({{"cmd", "find"}, {"path", b.SolutionAnchor(letter)}})["rect"];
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
  EXPECT_EQ(b.Game("moves"), blocks);
  EXPECT_EQ(b.Game("alvUsed"), b.Game("alvToFill"));
  EXPECT_TRUE(b.Get("BoardManager", "BoardManager.gamePaused").get<bool>());
  json log = b.Send({{"cmd", "log"}});
  EXPECT_NE(log.dump().find("level complete in " + std::to_string(blocks) + " moves"), std::string::npos);
  b.Screenshot(tag + "-solved");

  // The celebration, then the win screen: three stars, one level's share counted up, and the
  // progress saved as the rules make it for a first win.
  ASSERT_TRUE(b.WaitFor("winStarsShown", 3, 300));
  EXPECT_TRUE(b.Board_("won").get<bool>());
  b.Step(70);
  // A first win adds one level's share of the pack, whichever level it is.
  EXPECT_EQ(b.Get("Canvas/WinContainer/WinBody/WinTexts/Sentences/WinPercent", "text"), "01.3");
  for (int i = 0; i < 3; ++i) {
    const std::string place = "Canvas/WinContainer/WinBody/Stars/Star" + std::to_string(i);
    EXPECT_TRUE(b.Send({{"cmd", "find"}, {"path", place + "/BigShinyStar"}}).value("found", false)) << place;
  }
  EXPECT_EQ(b.Get("Canvas/WinContainer/WinBody/Moves/MovesText", "text"), std::to_string(blocks));
  const std::string n = std::to_string(number);
  EXPECT_EQ(b.Pref("json_save"), R"({"c":0,"l":{"b14":)" + n + R"(},"s":3,"se":1,"dse":0})");
  EXPECT_EQ(b.Pref("json_history"), R"({"b14":{"l)" + std::to_string(number - 1) + R"(":3}})");
  EXPECT_EQ(b.Pref("levels"), 1);
  const json state = b.State("StaticData");
  EXPECT_EQ(state["_stars_total"], 3);
  EXPECT_EQ(state["chartProgress"][kPack], number);
  EXPECT_EQ(state["onTheRoadAgain"], true);
  EXPECT_EQ(state["_session"], 1);
  EXPECT_EQ(b.State("SaveManager")["progress_loaded"], true);
  b.Screenshot(tag + "-win");
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardEndToEnd, ::testing::Values("450x975", "1080x2340"),
                         [](const auto& info) { return std::string(info.param); });

TEST(BoardLevels, TheLevelAskedForIsTheShippedRecord) {
  // A fresh install plays the newer versions of level sets 0 to 13, and without the key "new"
  // the older pack order: pack position 8 plays level set 4.
  const struct {
    const char* level;
    const char* file;
    const char* key;
  } cases[] = {{"3,17", "levels_v2_03.json", "257"},
               {"8,80", "levels_v2_04.json", "400"},
               {"20,5", "levels_20.json", "1605"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Board b("450x975", {"--level", c.level});
    const json record = LevelSetFile(c.file)[c.key];
    const std::string g = record["g"].get<std::string>();
    const int mainBlocks = record["b"].get<int>();
    int targetCells = 0;
    for (std::size_t k = 0; k < 54 && k < g.size(); ++k) targetCells += g[k] >= 'A' && g[k] < 'A' + mainBlocks;
    EXPECT_EQ(b.Game("stringGrid"), g);
    EXPECT_EQ(b.Game("alvToFill"), targetCells);
    EXPECT_EQ(b.Game("blocksNumber"), mainBlocks);
    EXPECT_EQ(b.Game("extraBlocksNumber"), record["e"]);
    const int shown = std::stoi(std::string(c.level).substr(std::string(c.level).find(',') + 1));
    EXPECT_EQ(b.Board_("gaLevel"), (shown < 10 ? "0" : "") + std::to_string(shown));
  }
}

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
    std::string what;
    char letter;
    std::string from;  // where the block is held before the flick: a board cell, or "" for off the board
  };
  Board b("450x975", {"--level", std::to_string(kPack) + "," + std::to_string(BusiestLevel())});
  // A block that also fits one row above its place, and another block.
  char shiftable = 0;
  for (char letter : b.MainBlocks()) {
    if (b.FitsOneRowUp(letter)) {
      shiftable = letter;
      break;
    }
  }
  ASSERT_NE(shiftable, 0) << "no block of the level fits one row above its place";
  const char other = b.MainBlocks()[b.MainBlocks()[0] == shiftable ? 1 : 0];
  const std::string anchor = b.SolutionAnchor(shiftable);
  const int x = anchor[8] - '0', y = anchor[10] - '0';
  const Case cases[] = {{"from the place one row up", shiftable, "Grid/Alv" + std::to_string(x) + "_" + std::to_string(y - 1)},
                        {"from off the board", other, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = b.SolutionAnchor(c.letter);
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
  Board b("450x975", {"--level", std::to_string(kPack) + "," + std::to_string(BusiestLevel())});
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
  EXPECT_EQ(state["value"]["GameJSON"], "{\"version\":1}\n");  // the base level text
  EXPECT_EQ(state["value"]["old_order"][8], 4);
  EXPECT_GT(state["value"]["_height_mask"].get<double>(), 700);

  // Reset with nothing placed does nothing, not even a sound.
  const int played = b.Get("BoardSoundManager", "BoardSoundManager.played").get<int>();
  b.Send({{"cmd", "tap"}, {"path", "Canvas/BottomMenu/ButtonReset"}});
  EXPECT_EQ(b.Get("BoardSoundManager", "BoardSoundManager.played").get<int>(), played);

  // A placed block tapped goes home with one move.
  b.DragTo('A', b.SolutionAnchor('A'));
  ASSERT_TRUE(b.Get("BlockParent/BlockA", "BlockManager.placed").get<bool>());
  EXPECT_EQ(b.Game("moves"), 1);
  b.Send({{"cmd", "tap"}, {"path", Board::Cell('A', 1)}});
  b.Step(30);
  EXPECT_FALSE(b.Get("BlockParent/BlockA", "BlockManager.placed").get<bool>());
  EXPECT_EQ(b.Game("moves"), 2);
  EXPECT_EQ(b.Game("alvUsed"), 0);
  b.ExpectPlainBoard();

  // Reset sends placed blocks home and keeps the moves.
  b.DragTo('A', b.SolutionAnchor('A'));
  b.DragTo('B', b.SolutionAnchor('B'));
  ASSERT_EQ(b.Game("moves"), 4);
  b.Send({{"cmd", "tap"}, {"path", "Canvas/BottomMenu/ButtonReset"}});
  EXPECT_EQ(b.Get("BoardSoundManager", "BoardSoundManager.lastSound"), "reset");
  b.Step(30);
  EXPECT_FALSE(b.Get("BlockParent/BlockA", "BlockManager.placed").get<bool>());
  EXPECT_FALSE(b.Get("BlockParent/BlockB", "BlockManager.placed").get<bool>());
  EXPECT_EQ(b.Game("alvUsed"), 0);
  EXPECT_EQ(b.Game("moves"), 4);
}

}  // namespace
