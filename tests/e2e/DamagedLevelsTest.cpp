// An install whose first level set cannot be read, on the real binary: a fresh player's Play
// once opened the sample level in its place and credited pack 0 level 1 with three stars. The
// board must show the level as unavailable, the pack menu the pack, and nothing be credited.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

json Checked(GameProcess& game, const json& command) {
  const json reply = game.Send(command);
  EXPECT_TRUE(reply.value("ok", false)) << command << " -> " << reply;
  return reply;
}

bool WaitForScene(GameProcess& game, const std::string& scene, int frames) {
  for (int i = 0; i < frames; i += 10) {
    if (game.Send({{"cmd", "scene"}}).value("scene", "") == scene) return true;
    Checked(game, {{"cmd", "step"}, {"frames", 10}});
  }
  return game.Send({{"cmd", "scene"}}).value("scene", "") == scene;
}

json Get(GameProcess& game, const std::string& path, const std::string& what) {
  return Checked(game, {{"cmd", "get"}, {"path", path}, {"what", what}})["value"];
}

void Screenshot(GameProcess& game, const std::string& name) {
  if (const char* dir = std::getenv("KAVO_SCREENSHOT_DIR"))
    Checked(game, {{"cmd", "screenshot"}, {"file", std::string(dir) + "/" + name + ".png"}});
}

TEST(DamagedLevelsEndToEnd, AFreshPlayersFirstLevelSetUnreadableIsUnavailableAndNeverCredited) {
  std::signal(SIGPIPE, SIG_IGN);
  const fs::path assets = fs::path(TempDir("assets")) / "assets";
  fs::copy(KAVO_ASSET_DIR, assets, fs::copy_options::recursive);
  // A fresh install plays the newer sets of packs 0 to 13.
  std::ofstream(assets / "levels" / "levels_v2_00.json", std::ios::trunc) << "{\"1\": {\"g\": \"AAB";

  GameProcess::Launch launch;
  launch.sourceAssets = false;
  launch.args = {"--assets", assets.string()};
  GameProcess game(launch);
  ASSERT_TRUE(WaitForScene(game, "MainMenu", 1200));
  Checked(game, {{"cmd", "step"}, {"frames", 90}});
  Checked(game, {{"cmd", "tap"}, {"path", "//Play"}});
  ASSERT_TRUE(WaitForScene(game, "Board", 600));
  Checked(game, {{"cmd", "step"}, {"frames", 90}});
  EXPECT_EQ(Get(game, "GameManager", "GameManager.levelUnavailable"), true);
  EXPECT_EQ(Get(game, "GameManager", "GameManager.levelBuilt"), false);
  EXPECT_EQ(Checked(game, {{"cmd", "find"}, {"path", "//ComingSoon"}}).value("active", false), true);
  EXPECT_EQ(Get(game, "BoardManager", "BoardManager.gamePaused"), false);
  Screenshot(game, "damaged_set_board");

  // The way off the board works; the pack menu shows the pack shut, and it does not open.
  Checked(game, {{"cmd", "tap"}, {"path", "//ButtonMenu"}});
  ASSERT_TRUE(WaitForScene(game, "ChartMenu", 600));
  Checked(game, {{"cmd", "step"}, {"frames", 60}});
  Checked(game, {{"cmd", "tap"}, {"path", "//GoBack"}});
  ASSERT_TRUE(WaitForScene(game, "LevelMenu", 600));
  Checked(game, {{"cmd", "step"}, {"frames", 90}});
  EXPECT_EQ(Get(game, "//Pack0", "interactable"), false);
  EXPECT_EQ(Get(game, "//Pack1", "interactable"), true);
  Screenshot(game, "damaged_set_packs");
  Checked(game, {{"cmd", "tap"}, {"path", "//Pack0"}});
  Checked(game, {{"cmd", "step"}, {"frames", 120}});
  EXPECT_EQ(game.Send({{"cmd", "scene"}}).value("scene", ""), "LevelMenu");

  const json prefs = Checked(game, {{"cmd", "prefs"}});
  EXPECT_FALSE(prefs.dump().find("json_save") != std::string::npos) << prefs;
  EXPECT_FALSE(prefs.dump().find("json_history") != std::string::npos) << prefs;
  EXPECT_TRUE(game.Send({{"cmd", "quit"}}).value("ok", false));
  EXPECT_EQ(game.Wait(), 0);
  fs::remove_all(assets.parent_path());
}

}  // namespace
