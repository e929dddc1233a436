// The desktop's keys on the real binary: a level played with R, H, Ctrl+Z and Escape besides
// the drags, and Escape as the back key on every screen, each key held by the guards of the
// button it stands for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

const std::string kArea = "Canvas/SafeArea/";
const std::string kPages = "Canvas/SafeArea/ScrollHorizontal/PanelController/";

std::string Pack(int position) {
  const int page = position / 14;
  return kPages + "ScrollVertical" + std::to_string(page) + "/PanelParent" + std::to_string(page) + "/Pack" +
         std::to_string(position);
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override { data_ = TempDir("keys"); }
  void TearDown() override { std::filesystem::remove_all(data_); }

  static void Key(MenuPlayer& p, const std::string& key, int framesAfter) {
    EXPECT_EQ(p.Send({{"cmd", "key"}, {"key", key}})["ok"], true);
    p.Step(framesAfter);
  }
  static int Board(MenuPlayer& p, const std::string& field) {
    return p.Get("GameManager", "GameManager." + field).get<int>();
  }
  static bool Paused(MenuPlayer& p) { return p.Get("BoardManager", "BoardManager.gamePaused").get<bool>(); }
  // Drags block `letter` by its anchor cell onto its place in the level's solution.
  static void DragHome(MenuPlayer& p, char letter) {
    const std::string grid = p.Get("GameManager", "GameManager.stringGrid").get<std::string>();
    const auto k = grid.substr(0, 54).rfind(letter);
    const std::string cell = std::string("BlockParent/Block") + letter + "/Cell0";
    const ScreenPoint c0 = p.Centre(cell);
    p.Send({{"cmd", "drag"}, {"from", {c0.x, c0.y}}, {"to", {c0.x, c0.y - 30}}, {"frames", 3}, {"release", false}});
    const ScreenPoint held = p.Centre(cell);
    const ScreenPoint place = p.Centre("Grid/Alv" + std::to_string(k % 9) + "_" + std::to_string(k / 9));
    const ScreenPoint finger{c0.x + place.x - held.x, c0.y - 30 + place.y - held.y};
    p.Send({{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x}, {"y", finger.y}});
    p.Step(2);
    p.Send({{"cmd", "touch"}, {"phase", "up"}, {"x", finger.x}, {"y", finger.y}});
    p.Step(30);
  }

  std::string data_;
};

TEST_F(Keys, ALevelIsPlayedWithTheKeysAndDrags) {
  MenuPlayer p({"--data-dir", data_, "--scene", "Board", "--level", "0,1"});
  ASSERT_TRUE(p.WaitForBoard("01"));
  const std::string order = p.Get("GameManager", "GameManager.hintOrder").get<std::string>();
  const std::string blocks = order.substr(0, static_cast<std::size_t>(Board(p, "blocksNumber")));
  ASSERT_GE(blocks.size(), 2u);
  const std::string first = std::string("BlockParent/Block") + blocks[0];

  // Ctrl+Z takes the landing back: the block flies home and it counts as a move.
  DragHome(p, blocks[0]);
  EXPECT_EQ(Board(p, "moves"), 1);
  const int covered = Board(p, "alvUsed");
  EXPECT_GT(covered, 0);
  Key(p, "Ctrl+Z", 30);
  EXPECT_EQ(Board(p, "alvUsed"), 0);
  EXPECT_EQ(Board(p, "moves"), 2);
  EXPECT_FALSE(p.Get(first, "BlockManager.placed").get<bool>());
  Key(p, "Ctrl+Z", 5);  // nothing left to take back
  EXPECT_EQ(Board(p, "moves"), 2);
  // Z alone is no take-back.
  DragHome(p, blocks[0]);
  Key(p, "Z", 5);
  EXPECT_EQ(Board(p, "alvUsed"), covered);

  // While the settings pop-up is open the board's keys do nothing; Escape closes it.
  p.Tap("Canvas/BottomMenu/ButtonSettings", 40);
  ASSERT_TRUE(p.Active("Canvas/SettingsContainer"));
  Key(p, "R", 5);
  Key(p, "Ctrl+Z", 5);
  EXPECT_EQ(Board(p, "alvUsed"), covered);
  EXPECT_EQ(Board(p, "moves"), 3);
  Key(p, "Escape", 60);
  EXPECT_FALSE(p.Active("Canvas/SettingsContainer"));
  EXPECT_FALSE(Paused(p));

  // R sends every block home and keeps the moves.
  DragHome(p, blocks[1]);
  EXPECT_EQ(Board(p, "moves"), 4);
  Key(p, "R", 30);
  EXPECT_EQ(Board(p, "alvUsed"), 0);
  EXPECT_EQ(Board(p, "moves"), 4);
  p.Screenshot("keys-board-after-reset");

  // H is the hint button: the offer of a video when one can be shown (Escape declines it),
  // else a block revealed straight away.
  Key(p, "H", 40);
  if (p.Get("BoardManager", "BoardManager.rewardOpen").get<bool>()) {
    p.Screenshot("keys-board-hint-offer");
    Key(p, "Escape", 60);
    EXPECT_FALSE(p.Get("BoardManager", "BoardManager.rewardOpen").get<bool>());
    EXPECT_FALSE(Paused(p));
  } else {
    EXPECT_EQ(Board(p, "hintCount"), 1);
  }

  for (const char letter : blocks) DragHome(p, letter);
  ASSERT_TRUE(p.WaitForContinue());
  const int moves = Board(p, "moves");
  // The win screen holds the board: no take-back, no way back by Escape.
  Key(p, "Ctrl+Z", 5);
  Key(p, "Escape", 60);
  EXPECT_EQ(Board(p, "moves"), moves);
  EXPECT_EQ(p.Send({{"cmd", "scene"}})["scene"], "Board");
  EXPECT_TRUE(p.Active("Canvas/WinContainer"));
  EXPECT_EQ(p.Quit(), 0);
}

TEST_F(Keys, EscapeIsTheBackKeyOnEveryScreen) {
  MenuPlayer p({"--data-dir", data_, "--scene", "LevelMenu"});
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));
  p.Tap(Pack(2));
  ASSERT_TRUE(p.WaitForScene("ChartMenu"));
  Key(p, "Escape", 5);
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));

  // The board: nothing while its entry still plays; pop-ups close by their close button, the
  // tutorial opened from the settings first; then back to the chart.
  p.Tap(Pack(2));
  ASSERT_TRUE(p.WaitForScene("ChartMenu"));
  p.Tap("Canvas/SafeArea/PanelController/PanelParent/Panel0/Level1");
  for (int i = 0; i < 60 && p.Step(1)["scene"] != "Board"; ++i) {
  }
  Key(p, "Escape", 2);
  ASSERT_TRUE(p.WaitForBoard("01"));
  EXPECT_EQ(p.Send({{"cmd", "scene"}})["scene"], "Board");
  p.Tap("Canvas/BottomMenu/ButtonSettings", 40);
  p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonTutorial", 60);
  ASSERT_TRUE(p.Active("//TutoContainer"));
  p.Screenshot("keys-board-tutorial-over-settings");
  Key(p, "Escape", 60);
  EXPECT_FALSE(p.Active("//TutoContainer"));
  EXPECT_TRUE(p.Active("Canvas/SettingsContainer"));
  Key(p, "Escape", 60);
  EXPECT_FALSE(p.Active("Canvas/SettingsContainer"));
  EXPECT_EQ(p.Send({{"cmd", "scene"}})["scene"], "Board");
  Key(p, "Escape", 5);
  ASSERT_TRUE(p.WaitForScene("ChartMenu"));
  Key(p, "Escape", 5);
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));

  // The pack menu's debug console closes first (closing opens the pack menu afresh).
  for (int i = 0; i < 10; ++i) p.Tap(kArea + "TopMenu/Star", 2);
  ASSERT_TRUE(p.Active("//DebugConsole"));
  Key(p, "Escape", 2);
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));
  EXPECT_FALSE(p.Active("//DebugConsole"));
  Key(p, "Escape", 5);
  ASSERT_TRUE(p.WaitForScene("MainMenu"));
  ASSERT_TRUE(p.WaitForScale(kArea + "Play/Image", 1));

  // The main menu: its pop-ups close; with none open Escape does nothing.
  Key(p, "Escape", 60);
  EXPECT_EQ(p.Send({{"cmd", "scene"}})["scene"], "MainMenu");
  p.Tap(kArea + "ButtonSettings", 1);
  Key(p, "Escape", 40);  // pressed while the pop-up still slides in: it stays
  EXPECT_TRUE(p.Active("Canvas/SettingsContainer"));
  Key(p, "Escape", 40);
  EXPECT_FALSE(p.Active("Canvas/SettingsContainer"));
  p.Tap(kArea + "ButtonTuto", 60);
  ASSERT_TRUE(p.Active("//TutoContainer"));
  Key(p, "Escape", 60);
  EXPECT_FALSE(p.Active("//TutoContainer"));
  EXPECT_EQ(p.Send({{"cmd", "scene"}})["scene"], "MainMenu");
  EXPECT_EQ(p.Quit(), 0);
}

}  // namespace
