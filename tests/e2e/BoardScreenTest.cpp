// The board screen on the headless binary as a player uses it: a hint with no video, a win
// and continue to the next level, the last level of a pack to the pack menu, hints unlocked by
// a watched rewarded video and spent, the settings' switches across a restart, and the pop-ups
// photographed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

const std::string kHint = "Canvas/BottomMenu/ButtonHint";

class BoardScreen : public ::testing::Test {
 protected:
  void SetUp() override { data_ = TempDir("board-screen"); }
  void TearDown() override { std::filesystem::remove_all(data_); }
  json Board(MenuPlayer& p, const std::string& field) { return p.Get("BoardManager", "BoardManager." + field); }
  json Game(MenuPlayer& p, const std::string& field) { return p.Get("GameManager", "GameManager." + field); }
  std::string data_;
};

TEST_F(BoardScreen, AHintWithNoVideoThenContinueToTheNextLevelAndThePacksLastLevelToThePackMenu) {
  {
    MenuPlayer p({"--scene", "Board", "--level", "1,5", "--data-dir", data_});
    ASSERT_TRUE(p.WaitForBoard("05"));
    p.Tap(kHint, 70);
    EXPECT_EQ(Game(p, "hintCount"), 1);
    EXPECT_FALSE(Board(p, "gamePaused").get<bool>());
    p.Screenshot("board-revealed-cells");
    p.SolveBoard();
    ASSERT_TRUE(p.WaitForContinue());
    p.Tap("Canvas/WinContainer/WinBody/ButtonContinue");
    ASSERT_TRUE(p.WaitForBoard("06"));
    EXPECT_NE(p.Get("Canvas/Level/Image/Text", "Text.text").get<std::string>().find("06"), std::string::npos);
    p.Quit();
  }
  {
    // Level 80 of the second pack, opened from its chart as a player does, after 79 wins there.
    const std::string prefsFile = data_ + "/prefs.json";
    std::ifstream in(prefsFile);
    json prefs = json::parse(in);
    in.close();
    json save = json::parse(prefs["json_save"]["value"].get<std::string>());
    save["l"]["b1"] = 79;
    prefs["json_save"]["value"] = save.dump();
    std::ofstream(prefsFile) << prefs.dump(2);
    MenuPlayer p({"--scene", "ChartMenu", "--level", "1,80", "--data-dir", data_});
    const std::string level80 = "Canvas/SafeArea/PanelController/PanelParent/Panel3/Level80";
    for (int i = 0; i < 60 && !p.Found(level80); ++i) p.Step(5);
    p.Step(60);
    p.Tap(level80);
    ASSERT_TRUE(p.WaitForBoard("80"));
    p.SolveBoard();
    ASSERT_TRUE(p.WaitForContinue(900));
    p.Tap("Canvas/WinContainer/WinBody/ButtonContinue");
    ASSERT_TRUE(p.WaitForScene("LevelMenu"));
    // The pack menu plays the crown reward on the completed pack, then lets go of it.
    EXPECT_TRUE(p.State("StaticData", "showCrownReward").get<bool>());
    for (int i = 0; i < 100 && p.State("StaticData", "showCrownReward").get<bool>(); ++i) {
      p.Step(5);
      if (i == 6) p.Screenshot("pack-menu-crown-reward");  // half way through
    }
    EXPECT_FALSE(p.State("StaticData", "showCrownReward").get<bool>());
    EXPECT_EQ(p.State("StaticData", "chartProgress")[1], 80);
    p.Quit();
  }
}

TEST_F(BoardScreen, HintsUnlockedByAWatchedVideoAreSpentThreeTimes) {
  MenuPlayer p({"--level", "1,5", "--data-dir", data_});
  ASSERT_TRUE(p.WaitForScene("MainMenu"));
  p.Send({{"cmd", "load"}, {"scene", "Board"}});
  // A fresh install's first board offers the tutorial; the player skips it.
  for (int i = 0; i < 60 && !p.Active("Canvas/TutoFirstContainer"); ++i) p.Step(5);
  p.Step(30);
  p.Tap("Canvas/TutoFirstContainer/TutoFirstBody/Skip");
  ASSERT_TRUE(p.WaitForBoard("05")) << Board(p, "gaLevel");
  // Wait for a loaded video, then ask for a hint: the offer opens.
  for (int i = 0; i < 120 && !p.Active("Canvas/RewardContainer"); ++i) {
    p.Tap(kHint, 10);
  }
  ASSERT_TRUE(p.Active("Canvas/RewardContainer"));
  EXPECT_EQ(Game(p, "hintCount"), 0);
  p.Step(40);
  p.Screenshot("board-hint-offer");
  p.Tap("Canvas/RewardContainer/RewardBody/Watch", 5);
  json ad = p.State("Adverts", "fullScreen");
  ASSERT_TRUE(ad.is_object()) << ad;
  EXPECT_EQ(ad["placement"], "default_rewarded");
  // Watched to the end, then closed by its button as a player would.
  for (int i = 0; i < 120 && !p.State("Adverts", "fullScreen").value("countdownDone", false); ++i) p.Step(10);
  const json close = p.State("Adverts", "fullScreen")["closeButton"];
  p.Send({{"cmd", "tap"}, {"x", close[0].get<double>() + close[2].get<double>() / 2}, {"y", close[1].get<double>() + close[3].get<double>() / 2}});
  p.Step(5);
  EXPECT_TRUE(p.State("StaticData", "hintUnlocked").get<bool>());
  EXPECT_FALSE(Board(p, "gamePaused").get<bool>());
  for (const std::string left : {"2", "1", "0"}) {
    p.Tap(kHint, 70);
    EXPECT_EQ(p.Get("Canvas/BottomMenu/ButtonHint/Image/HintCounter/Text", "Text.text"), left);
  }
  EXPECT_EQ(Game(p, "hintCount"), 3);
  p.Step(90);
  EXPECT_FALSE(p.State("StaticData", "hintUnlocked").get<bool>());
  p.Quit();
}

TEST_F(BoardScreen, MusicSwitchedOffInTheSettingsIsStored) {
  MenuPlayer p({"--scene", "Board", "--level", "1,5", "--data-dir", data_});
  ASSERT_TRUE(p.WaitForBoard("05"));
  p.Tap("Canvas/BottomMenu/ButtonSettings", 40);
  ASSERT_TRUE(p.Active("Canvas/SettingsContainer"));
  p.Screenshot("board-settings");
  p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonMusic", 5);
  p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonClose", 60);
  EXPECT_FALSE(p.Active("Canvas/SettingsContainer"));
  EXPECT_FALSE(Board(p, "gamePaused").get<bool>());
  EXPECT_FALSE(p.Pref("nomusic").is_null());
  p.Quit();
}

// Switched off on the board, each switch still shows "off" on the board after a restart, and
// a press turns it back on.
TEST_F(BoardScreen, ASwitchTurnedOffShowsOffAfterARestartAndAPressTurnsItOn) {
  const std::string body = "Canvas/SettingsContainer/SettingsBody/";
  const struct {
    std::string button, key, off, on;
  } switches[] = {{"ButtonSound", "nosound", "settings/sound_off", "settings/sound_on"},
                  {"ButtonMusic", "nomusic", "settings/music_off", "settings/music_on"}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.button);
    std::filesystem::remove_all(data_);
    const std::vector<std::string> args = {"--scene", "Board", "--level", "1,5", "--data-dir", data_};
    {
      MenuPlayer p(args);
      ASSERT_TRUE(p.WaitForBoard("05"));
      p.Tap("Canvas/BottomMenu/ButtonSettings", 40);
      p.Tap(body + s.button, 5);
      EXPECT_EQ(p.Get(body + s.button + "/Image", "sprite"), s.off);
      EXPECT_EQ(p.Quit(), 0);
    }
    MenuPlayer p(args);
    ASSERT_TRUE(p.WaitForBoard("05"));
    p.Tap("Canvas/BottomMenu/ButtonSettings", 40);
    ASSERT_TRUE(p.Active("Canvas/SettingsContainer"));
    EXPECT_EQ(p.Get(body + s.button + "/Image", "sprite"), s.off);
    EXPECT_FALSE(p.Pref(s.key).is_null());
    p.Tap(body + s.button, 5);
    EXPECT_EQ(p.Get(body + s.button + "/Image", "sprite"), s.on);
    EXPECT_TRUE(p.Pref(s.key).is_null());
    p.Quit();
  }
}

}  // namespace
