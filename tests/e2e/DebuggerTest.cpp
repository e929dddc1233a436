// The service debugger on the real binary: after start-up the four-tap gesture at the screen's
// edges opens it over the main menu, its column shows the analytics id and how the remote
// fetch ended, its mediation button asks for the SDK's own debugger, and its close button
// closes it. A slow gesture opens nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"

using nlohmann::json;

namespace {

const std::string kColumn = "VorneDebugger/Content/SafeArea/Scroll/Column";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DebuggerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("debugger");
    const char* keep = std::getenv("KAVO_SCREENSHOT_DIR");
    shots_ = keep ? keep : dir_;
    std::filesystem::create_directories(shots_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The shipped knobs with some members replaced.
  std::string Knobs(const json& patch) const {
    json k = json::parse(ReadAll(std::string(KAVO_ASSET_DIR) + "/config/services.json"));
    k.merge_patch(patch);
    const std::string path = dir_ + "/knobs.json";
    std::ofstream(path) << k.dump();
    return path;
  }

  static json Debugger(GameProcess& game) { return game.Send({{"cmd", "state"}, {"name", "VorneDebugger"}})["value"]; }

  // Steps until the main menu shows and the debugger has been built after the first fetch.
  static bool WaitForDebugger(GameProcess& game) {
    for (int f = 0; f < 600; f += 10) {
      const json r = game.Send({{"cmd", "step"}, {"frames", 10}});
      if (r["scene"] == "MainMenu" && !Debugger(game)["blocs"].empty()) return true;
    }
    return false;
  }

  // Four taps, one anywhere, one in the left fifth, two in the right fifth, each `gap` seconds
  // of the game clock after the one before (a tap is down and up, a frame each).
  static void Gesture(GameProcess& game, double gapSeconds) {
    const int gap = static_cast<int>(gapSeconds * 60 + 0.5);
    const double xs[] = {225, 30, 420, 420};
    for (double x : xs) {
      game.Send({{"cmd", "tap"}, {"x", x}, {"y", 240}});
      game.Send({{"cmd", "step"}, {"frames", gap - 2}});
    }
  }

  static json Text(GameProcess& game, const std::string& path) {
    return game.Send({{"cmd", "get"}, {"path", path}, {"what", "text"}})["value"];
  }

  static void TapCentre(GameProcess& game, const std::string& path) {
    const json found = game.Send({{"cmd", "find"}, {"path", path}});
    ASSERT_TRUE(found.value("found", false)) << path;
    const json r = found["rect"];
    game.Send({{"cmd", "tap"},
               {"x", r[0].get<double>() + r[2].get<double>() / 2},
               {"y", r[1].get<double>() + r[3].get<double>() / 2}});
  }

  std::string dir_, shots_;
};

struct FetchRun {
  const char* name;
  json knobs;              // over the shipped ones
  const char* statusText;
};
void PrintTo(const FetchRun& c, std::ostream* os) { *os << c.name; }

class DebuggerFetchEndToEnd : public DebuggerEndToEnd, public ::testing::WithParamInterface<FetchRun> {};

TEST_P(DebuggerFetchEndToEnd, TheGestureOpensItWithTheIdAndTheFetchStatusAndItsButtonsWork) {
  GameProcess game({"--services", Knobs(GetParam().knobs)});
  ASSERT_TRUE(WaitForDebugger(game));
  EXPECT_EQ(Debugger(game)["visibilityStatus"], "Closed");

  Gesture(game, 0.3);
  game.Send({{"cmd", "step"}, {"frames", 2}});
  EXPECT_EQ(Debugger(game)["visibilityStatus"], "Opened");
  game.Send({{"cmd", "screenshot"}, {"file", shots_ + "/debugger_" + GetParam().name + ".png"}});

  const json id = game.Send({{"cmd", "get"}, {"path", "VorneSdk"}, {"what", "VorneSdk.firebaseUserId"}})["value"];
  ASSERT_TRUE(id.is_string());
  EXPECT_FALSE(id.get<std::string>().empty());
  EXPECT_EQ(Text(game, kColumn + "/Firebase/Card/Rows/FirebaseUserId/Info"), id);
  EXPECT_EQ(Text(game, kColumn + "/Firebase Remote Config/Card/Rows/Remote Config Fetch Status/Info"),
            GetParam().statusText);

  TapCentre(game, "VorneDebugger/Content/SafeArea/Buttons/MediationDebugger");
  const json events = game.Send({{"cmd", "events"}, {"since", 0}})["events"];
  EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                          [](const json& e) { return e["sdk"] == "mediation" && e["call"] == "ShowMediationDebugger"; }));
  EXPECT_EQ(Debugger(game)["visibilityStatus"], "Opened");

  TapCentre(game, "VorneDebugger/Content/SafeArea/Header/Close");
  EXPECT_EQ(Debugger(game)["visibilityStatus"], "Closed");
  EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Fetch, DebuggerFetchEndToEnd,
    ::testing::Values(FetchRun{"Success", json::object(), "Success"},
                      FetchRun{"Failure", json{{"remote_config", {{"fetch", "failure"}, {"failure_reason", "Throttled"}}}},
                               "<color=red>Failure\nThrottled</color>"}),
    ::testing::PrintToStringParamName());

TEST_F(DebuggerEndToEnd, ASlowGestureOpensNothing) {
  GameProcess game;
  ASSERT_TRUE(WaitForDebugger(game));
  Gesture(game, 0.6);
  game.Send({{"cmd", "step"}, {"frames", 2}});
  EXPECT_EQ(Debugger(game)["visibilityStatus"], "Closed");
  EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
}

}  // namespace
