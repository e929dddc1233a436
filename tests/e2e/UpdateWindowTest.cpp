// The update window on the real binary: an optional update for the running version opens it
// after start-up, it stays over a scene change, its later button closes it when tapped where a
// player would, a start the next day leaves it shut and a start past the interval opens it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"

using nlohmann::json;

namespace {

constexpr std::int64_t kStart = 1700000000000;
constexpr std::int64_t kDay = 86400000;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class UpdateWindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { data_ = TempDir("update"); }
  void TearDown() override { std::filesystem::remove_all(data_); }

  // The shipped knobs with the clock at `at`, an optional update for this version and a store
  // that has it.
  std::string Knobs(std::int64_t at, int type = 2) const {
    json k = json::parse(ReadAll(std::string(KAVO_ASSET_DIR) + "/config/services.json"));
    const json info = {{"UpdateInfoAndroid",
                        {{"NewerVersionAvailable", "99.0.0"},
                         {"StoreLink", "https://play.example.com/store/apps/details?id=com.kavo.puzzle"},
                         {"OptionnalUpdateRepeatDayInterval", 3},
                         {"AndroidVersionInfos", json::array({{{"Version", "0.9.0"}, {"ForceUpdateType", 1}},
                                                             {{"Version", KAVO_VERSION}, {"ForceUpdateType", type}}})}}}};
    k.merge_patch({{"clock", {{"utc_start_ms", at}}},
                   {"remote_config", {{"values", {{"force_update_info", info.dump()}}}}},
                   {"store", {{"update_available", true}, {"available_version_code", 9900}, {"client_version_staleness_days", 12}}}});
    const std::string path = data_ + "/knobs-" + std::to_string(at) + ".json";
    std::ofstream(path) << k.dump();
    return path;
  }
  // Steps until the window is open or `frames` have passed; the window's state.
  static json StepUntilOpen(GameProcess& game, int frames) {
    json w;
    for (int f = 0; f < frames; f += 10) {
      game.Send({{"cmd", "step"}, {"frames", 10}});
      w = game.Send({{"cmd", "state"}, {"name", "UpdateWindow"}})["value"];
      if (w.is_object() && w["open"].get<bool>()) break;
    }
    return w;
  }
  // The log comes a page at a time.
  static bool LogHas(GameProcess& game, const std::string& fragment) {
    for (long since = 0;;) {
      const json page = game.Send({{"cmd", "log"}, {"since", since}});
      for (const auto& line : page["lines"])
        if (line.get<std::string>().find(fragment) != std::string::npos) return true;
      if (page["lines"].empty() || page["next"].get<long>() == since) return false;
      since = page["next"].get<long>();
    }
  }
  static void Shot(GameProcess& game, const std::string& name) {
    if (const char* dir = std::getenv("KAVO_SCREENSHOT_DIR")) game.Send({{"cmd", "screenshot"}, {"file", std::string(dir) + "/" + name}});
  }
  std::vector<std::string> Args(std::int64_t at) const { return {"--data-dir", data_, "--services", Knobs(at)}; }

  std::string data_;
};

TEST_F(UpdateWindowEndToEnd, TheOptionalPromptOpensClosesByItsLaterButtonAndWaitsForItsInterval) {
  {
    GameProcess game(Args(kStart));
    const json w = StepUntilOpen(game, 300);
    ASSERT_TRUE(w.is_object()) << w;
    ASSERT_TRUE(w["open"].get<bool>()) << w;
    EXPECT_EQ(w["layout"], "OptionalUpdate");
    EXPECT_EQ(w["title"], "Update available");
    EXPECT_EQ(w["storeButton"]["text"], "Update");
    EXPECT_EQ(w["laterButton"]["text"], "Later");
    EXPECT_TRUE(LogHas(game, "<color=cyan>ClientVersionStalenessDays: 12</color>"));
    const json asked = game.Send({{"cmd", "events"}, {"since", 0}})["events"];
    int requests = 0;
    for (const auto& e : asked) requests += e["sdk"] == "store" && e["call"] == "GetAppUpdateInfo";
    EXPECT_EQ(requests, 1);
    Shot(game, "update_optional.png");

    // It lasts over a scene change, above the new screen.
    game.Send({{"cmd", "load"}, {"scene", "LevelMenu"}});
    game.Send({{"cmd", "step"}, {"frames", 10}});
    const json after = game.Send({{"cmd", "state"}, {"name", "UpdateWindow"}})["value"];
    ASSERT_EQ(game.Send({{"cmd", "scene"}})["scene"], "LevelMenu");
    ASSERT_TRUE(after["open"].get<bool>()) << after;

    const json r = after["laterButton"]["rect"];
    game.Send({{"cmd", "tap"}, {"x", r[0].get<double>() + r[2].get<double>() / 2}, {"y", r[1].get<double>() + r[3].get<double>() / 2}});
    game.Send({{"cmd", "step"}, {"frames", 2}});
    const json closed = game.Send({{"cmd", "state"}, {"name", "UpdateWindow"}})["value"];
    EXPECT_EQ(closed["status"], "Closed");
    EXPECT_FALSE(closed["backdrop"].get<bool>());
    EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
  }
  {
    GameProcess game(Args(kStart + kDay));
    const json w = StepUntilOpen(game, 300);
    EXPECT_TRUE(w.is_null()) << w;
    EXPECT_TRUE(LogHas(game, "<color=cyan>Last update popup was shown less than 3 days ago</color>"));
    EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
  }
  {
    GameProcess game(Args(kStart + 4 * kDay));
    const json w = StepUntilOpen(game, 300);
    ASSERT_TRUE(w.is_object()) << w;
    EXPECT_TRUE(w["open"].get<bool>());
    EXPECT_TRUE(LogHas(game, "<color=cyan>Last update popup was shown more than 3 days ago</color>"));
    EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
  }
}

TEST_F(UpdateWindowEndToEnd, TheCompulsoryPromptTakesEveryTouchAndHasNoWayOut) {
  GameProcess game({"--data-dir", data_, "--services", Knobs(kStart, 1)});
  const json w = StepUntilOpen(game, 300);
  ASSERT_TRUE(w.is_object() && w["open"].get<bool>()) << w;
  EXPECT_EQ(w["layout"], "ForceUpdate");
  EXPECT_TRUE(w["laterButton"].is_null());
  Shot(game, "update_compulsory.png");
  // Taps all over the screen, the store button's place left out: nothing below answers and
  // the window stays.
  const json store = w["storeButton"]["rect"];
  const std::string scene = game.Send({{"cmd", "scene"}})["scene"];
  for (int y = 40; y < 975; y += 90)
    for (int x = 40; x < 450; x += 120) {
      if (x >= store[0].get<double>() && x <= store[0].get<double>() + store[2].get<double>() && y >= store[1].get<double>() &&
          y <= store[1].get<double>() + store[3].get<double>())
        continue;
      game.Send({{"cmd", "tap"}, {"x", x}, {"y", y}});
    }
  game.Send({{"cmd", "key"}, {"key", "Escape"}});
  game.Send({{"cmd", "step"}, {"frames", 30}});
  const json after = game.Send({{"cmd", "state"}, {"name", "UpdateWindow"}})["value"];
  EXPECT_TRUE(after["open"].get<bool>()) << after;
  EXPECT_EQ(game.Send({{"cmd", "scene"}})["scene"], scene);
}

}  // namespace
