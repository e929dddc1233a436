// The one failure the player is told of: progress that is not being saved. The real binary
// loses its store's file mid-run (a folder stands where the file is renamed to, so every save
// fails as on a full or read-only disk), wins a level, and walks back through the menus; the
// notice must be there on each screen, in the player's language, inside the safe area and over
// no button, and gone once a save gets through again.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "LevelSolver.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Box {
  float x, y, w, h;
  bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  bool Inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

json Checked(GameProcess& game, const json& command) {
  const json reply = game.Send(command);
  EXPECT_TRUE(reply.value("ok", false)) << command << " -> " << reply;
  return reply;
}

void Step(GameProcess& game, int frames) { Checked(game, {{"cmd", "step"}, {"frames", frames}}); }

bool WaitForScene(GameProcess& game, const std::string& scene, int frames) {
  for (int i = 0; i < frames; i += 10) {
    if (game.Send({{"cmd", "scene"}}).value("scene", "") == scene) return true;
    Step(game, 10);
  }
  return game.Send({{"cmd", "scene"}}).value("scene", "") == scene;
}

json Notice(GameProcess& game) {
  return Checked(game, {{"cmd", "get"}, {"path", "SaveNotice"}, {"what", "SaveNotice.*"}})["value"];
}

// Every active button of the scene's canvas, by a path of child positions.
void Buttons(const json& node, const std::string& path, std::vector<std::string>& out) {
  if (!node.value("active", false)) return;
  for (const auto& c : node.value("components", json::array()))
    if (c == "Button") out.push_back(path);
  const json children = node.value("children", json::array());
  for (std::size_t i = 0; i < children.size(); ++i) Buttons(children[i], path + "/#" + std::to_string(i), out);
}

Box RectOf(GameProcess& game, const std::string& path) {
  const json r = Checked(game, {{"cmd", "find"}, {"path", path}})["rect"];
  return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

struct NoticeRun {
  const char* language;
  const char* says;
  const char* safeArea;  // nullptr: the whole screen
  Box safe;              // window pixels, origin top-left
};
void PrintTo(const NoticeRun& r, std::ostream* os) { *os << r.language; }

// The notice as a player sees it on the screen now: its words, in the safe area, over no button.
void ExpectNoticeOnScreen(GameProcess& game, const NoticeRun& run, const std::string& screen) {
  SCOPED_TRACE(screen);
  const json notice = Notice(game);
  EXPECT_TRUE(notice.value("shown", false)) << notice;
  EXPECT_EQ(notice.value("text", ""), run.says);
  const json found = Checked(game, {{"cmd", "find"}, {"path", "SaveNotice/Safe/Strip"}});
  EXPECT_TRUE(found.value("active", false));
  const Box strip = RectOf(game, "SaveNotice/Safe/Strip");
  EXPECT_TRUE(strip.Inside(run.safe)) << strip.x << "," << strip.y << " " << strip.w << "x" << strip.h;
  std::vector<std::string> buttons;
  const json tree = Checked(game, {{"cmd", "tree"}, {"path", "Canvas"}, {"depth", 12}})["tree"];
  for (const json& root : tree) Buttons(root, "Canvas", buttons);
  EXPECT_FALSE(buttons.empty());
  for (const std::string& b : buttons) {
    const Box box = RectOf(game, b);
    EXPECT_FALSE(box.Overlaps(strip)) << b << " at " << box.x << "," << box.y << " " << box.w << "x" << box.h;
  }
  if (const char* dir = std::getenv("KAVO_SCREENSHOT_DIR")) {
    Checked(game, {{"cmd", "screenshot"},
                   {"file", std::string(dir) + "/save_notice_" + run.language + "_" + screen + ".png"}});
  }
}

class SaveNoticeEndToEnd : public ::testing::TestWithParam<NoticeRun> {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};

TEST_P(SaveNoticeEndToEnd, ShowsOnEveryScreenWhileSavesFailAndGoesAfterTheNextGoodSave) {
  const NoticeRun& run = GetParam();
  std::vector<std::string> args{"--scene", "Board", "--level", "0,1", "--language", run.language};
  if (run.safeArea) args.insert(args.end(), {"--safe-area", run.safeArea});
  GameProcess game(args);
  Step(game, 30);
  EXPECT_FALSE(Notice(game).value("shown", true)) << "nothing failed yet";

  const fs::path store = fs::path(game.dataDir()) / "prefs.json";
  fs::remove(store);
  fs::create_directory(store);
  SolveBoardLevel(game);
  ASSERT_TRUE(WaitForSavedWin(game, 300));
  Step(game, 180);  // the win screen, its stars and its continue button
  ExpectNoticeOnScreen(game, run, "win");

  Checked(game, {{"cmd", "tap"}, {"path", "//ButtonContinue"}});
  ASSERT_TRUE(WaitForScene(game, "Board", 600));
  Step(game, 120);
  ExpectNoticeOnScreen(game, run, "board");

  Checked(game, {{"cmd", "tap"}, {"path", "//ButtonMenu"}});
  ASSERT_TRUE(WaitForScene(game, "ChartMenu", 600));
  Step(game, 120);
  ExpectNoticeOnScreen(game, run, "chart");

  Checked(game, {{"cmd", "tap"}, {"path", "//GoBack"}});
  ASSERT_TRUE(WaitForScene(game, "LevelMenu", 600));
  Step(game, 120);
  ExpectNoticeOnScreen(game, run, "packs");

  Checked(game, {{"cmd", "tap"}, {"path", "//GoBack"}});
  ASSERT_TRUE(WaitForScene(game, "MainMenu", 600));
  Step(game, 120);
  ExpectNoticeOnScreen(game, run, "main");

  // Room again: the next try writes everything, and the notice goes with it.
  fs::remove(store);
  bool cleared = false;
  for (int i = 0; i < 40 && !cleared; ++i) {
    Step(game, 60);
    cleared = !Notice(game).value("shown", true);
  }
  EXPECT_TRUE(cleared);
  EXPECT_FALSE(Checked(game, {{"cmd", "find"}, {"path", "SaveNotice/Safe/Strip"}}).value("active", true));
  EXPECT_NE(ReadText(store).find(R"({\"b0\":{\"l0\":3}})"), std::string::npos) << ReadText(store);
  EXPECT_TRUE(game.Send({{"cmd", "quit"}}).value("ok", false));
  EXPECT_EQ(game.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SaveNoticeEndToEnd,
    ::testing::Values(NoticeRun{"French", "La progression n'est pas enregistrée", "0,60,450,880", {0, 60, 450, 880}},
                      NoticeRun{"Japanese", "進行状況が保存されていません", nullptr, {0, 0, 450, 975}}),
    [](const ::testing::TestParamInfo<NoticeRun>& info) { return std::string(info.param.language); });

}  // namespace
