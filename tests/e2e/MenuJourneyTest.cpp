// The whole screen flow on the real binary, as a player goes through it with taps and drags:
// a fresh install from the start-up scene to its first level and back through the chart and
// the pack menu, then a later start that opens a level on the second page of a pack's chart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

const std::string kPlay = "Canvas/SafeArea/Play";
const std::string kPages = "Canvas/SafeArea/ScrollHorizontal/PanelController/";
const std::string kChart = "Canvas/SafeArea/PanelController/PanelParent/";

std::string Pack(int position) {
  const int page = position / 14;
  return kPages + "ScrollVertical" + std::to_string(page) + "/PanelParent" + std::to_string(page) + "/Pack" +
         std::to_string(position);
}

std::string ChartLevel(int number) { return kChart + "Panel" + std::to_string((number - 1) / 20) + "/Level" + std::to_string(number); }

int StarsShown(MenuPlayer& p, const std::string& level) {
  const json tree = p.Send({{"cmd", "tree"}, {"path", level}, {"depth", 1}})["tree"];
  int stars = 0;
  for (const json& child : tree[0]["children"]) stars += child["name"] == "Star";
  return stars;
}

json ReadJson(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The cells a level's main blocks fill, from its shipped record.
int TargetCells(const json& record) {
  const std::string g = record["g"].get<std::string>();
  const int blocks = record["b"].get<int>();
  int cells = 0;
  for (std::size_t k = 0; k < 54 && k < g.size(); ++k) cells += g[k] >= 'A' && g[k] < 'A' + blocks;
  return cells;
}

class MenuJourney : public ::testing::Test {
 protected:
  void SetUp() override { data_ = TempDir("journey"); }
  void TearDown() override { std::filesystem::remove_all(data_); }
  std::string data_;
};

TEST_F(MenuJourney, AFreshInstallPlaysItsFirstLevelAndFindsItsWayBackThroughEveryScreen) {
  {
    MenuPlayer p({"--data-dir", data_});
    // The start-up scene, then the main menu once the services are up.
    EXPECT_EQ(p.Step(1)["scene"], "Init");
    ASSERT_TRUE(p.WaitForScene("MainMenu"));
    ASSERT_TRUE(p.WaitForScale(kPlay + "/Image", 1));
    EXPECT_TRUE(p.State("StaticData", "showFirstTuto").get<bool>());

    // A fresh install's Play leads straight to the first level of the first pack.
    p.Tap(kPlay);
    // The first board of a fresh install offers the tutorial; the player skips it.
    ASSERT_TRUE(p.SkipFirstTutorialOffer());
    ASSERT_TRUE(p.WaitForBoard("01"));
    EXPECT_FALSE(p.State("StaticData", "showFirstTuto").get<bool>());
    EXPECT_EQ(p.State("StaticData", "_chosen_level"), 0);
    const json asked = p.State("MenuServices", "requests");
    EXPECT_EQ(asked.back(), "ShowInterstitial") << asked;

    p.SolveBoard();
    ASSERT_TRUE(p.WaitForContinue());
    EXPECT_EQ(p.Pref("json_history"), R"({"b0":{"l0":3}})");

    // Continue to level 2, then back to the chart: level 1 won with its stars, level 2 next.
    p.Tap("Canvas/WinContainer/WinBody/ButtonContinue");
    ASSERT_TRUE(p.WaitForBoard("02"));
    p.Tap("Canvas/BottomMenu/ButtonMenu");
    ASSERT_TRUE(p.WaitForScene("ChartMenu"));
    EXPECT_EQ(p.Get(ChartLevel(1) + "/Image", "sprite"), "menus/level_done");
    EXPECT_EQ(StarsShown(p, ChartLevel(1)), 3);
    EXPECT_EQ(p.Get(ChartLevel(2) + "/Image", "sprite"), "menus/level_todo");
    EXPECT_EQ(StarsShown(p, ChartLevel(2)), 0);
    EXPECT_TRUE(p.Found(ChartLevel(3) + "/Lock"));
    EXPECT_EQ(p.Get(ChartLevel(3), "interactable"), false);

    // Back to the pack menu: the first pack shows its one won level.
    p.Tap("Canvas/SafeArea/TopMenu/GoBack");
    ASSERT_TRUE(p.WaitForScene("LevelMenu"));
    EXPECT_EQ(p.Get(Pack(0) + "/Progress/Text", "text"), "1/80");

    // A swipe shows the second page; its packs want more stars than three.
    p.Flick(p.Centre(Pack(1)).y, true);
    p.Step(60);
    EXPECT_EQ(p.Get("LevelManager", "LevelManager.panelView"), 1);
    for (int pack : {14, 20, 27}) {
      EXPECT_TRUE(p.Active(Pack(pack) + "/AddOn/LockBadge")) << pack;
      EXPECT_FALSE(p.Active(Pack(pack) + "/Progress")) << pack;
      EXPECT_EQ(p.Get(Pack(pack), "interactable"), false) << pack;
    }
    EXPECT_EQ(p.Get(Pack(14) + "/AddOn/LockBadge/Need", "text"), "1200");
    EXPECT_EQ(p.Quit(), 0);
  }

  // Later, with a part of the fourth pack played: its chart's second page by a swipe, and
  // level 25 on the board with its shipped record.
  const std::string prefsFile = data_ + "/prefs.json";
  json prefs = ReadJson(prefsFile);
  json save = json::parse(prefs["json_save"]["value"].get<std::string>());
  save["l"]["b3"] = 30;
  prefs["json_save"]["value"] = save.dump();
  std::ofstream(prefsFile) << prefs.dump(2);

  MenuPlayer p({"--data-dir", data_});
  ASSERT_TRUE(p.WaitForScene("MainMenu"));
  ASSERT_TRUE(p.WaitForScale(kPlay + "/Image", 1));
  p.Tap(kPlay);
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));
  EXPECT_EQ(p.Get(Pack(3) + "/Progress/Text", "text"), "30/80");
  p.Tap(Pack(3));
  ASSERT_TRUE(p.WaitForScene("ChartMenu"));
  // Progress 30: the chart opens on the page of level 31; a swipe to the right goes back one.
  EXPECT_EQ(p.Get("ChartManager", "ChartManager.panelView"), 1);
  p.Tap("Canvas/SafeArea/BottomMenu/LeftArrow", 50);
  EXPECT_EQ(p.Get("ChartManager", "ChartManager.panelView"), 0);
  p.Flick(p.Centre(ChartLevel(10)).y, true);
  p.Step(50);
  EXPECT_EQ(p.Get("ChartManager", "ChartManager.panelView"), 1);
  EXPECT_EQ(p.Get("ChartManager", "ChartManager.lastSound"), "switch");
  p.Tap(ChartLevel(25));
  ASSERT_TRUE(p.WaitForBoard("25"));
  // A start that found no progress wrote "first_version": the newer level set 3 plays; without
  // "new", pack position 3 keeps level set 3.
  const json record = ReadJson(std::string(KAVO_ASSET_DIR) + "/levels/levels_v2_03.json")["265"];
  EXPECT_EQ(p.Get("GameManager", "GameManager.stringGrid"), record["g"]);
  EXPECT_EQ(p.Get("GameManager", "GameManager.alvToFill"), TargetCells(record));
  EXPECT_EQ(p.Quit(), 0);
}

}  // namespace
