// Start-up on the real binary: the splash, the service hub's chain as the stand-in SDKs record
// it, a second start, start-ups that never finish, and crash records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"

using nlohmann::json;

namespace {

// A file that cannot be opened gives an empty string, not an error, so the tests that depend on
// the content check for emptiness first.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each line must be a whole JSON value: a blank or broken line makes json::parse throw, which
// fails the test. A missing file gives an empty list.
std::vector<json> JsonLines(const std::string& path) {
  std::vector<json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// Joins the two names with a dot and drops the arguments, so {"sdk":"store","call":"Open"} becomes
// "store.Open". The order of the events is kept, since one test compares the whole sequence.
std::vector<std::string> Calls(const std::vector<json>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e["sdk"].get<std::string>() + "." + e["call"].get<std::string>());
  return out;
}

// A knobs file: the shipped one with some members replaced.
std::string Knobs(const std::string& dir, const json& patch) {
  json k = json::parse(ReadAll(std::string(KAVO_ASSET_DIR) + "/config/services.json"));
  // A merge patch goes into nested objects: {"mediation":{"init":"never"}} replaces that one
  // member and leaves its neighbours as shipped. A null in the patch would remove the member.
  k.merge_patch(patch);
  const std::string path = dir + "/knobs.json";
  // The unnamed stream is closed at the end of this statement, so the file is complete before a
  // game is given its path.
  std::ofstream(path) << k.dump();
  return path;
}

// Steps until the scene is `scene`, at most `limit` frames; the frame it got there, or -1.
int StepUntilScene(GameProcess& game, const std::string& scene, int limit) {
  // The scene is looked at only after each ten frames, so an arrival is seen up to nine frames
  // late. The result is the game's own frame number, not f, which lets a second call carry on from
  // the first and still report the total.
  for (int f = 0; f < limit; f += 10) {
    const json r = game.Send({{"cmd", "step"}, {"frames", 10}});
    if (r["scene"] == scene) return r["frame"].get<int>();
  }
  return -1;
}

bool LogHas(GameProcess& game, const std::string& fragment) {
  const json reply = game.Send({{"cmd", "log"}, {"since", 0}});
  for (const auto& line : reply["lines"])
    if (line.get<std::string>().find(fragment) != std::string::npos) return true;
  return false;
}

// Each test gets one data folder, and every game started with Args() shares it. That is how a
// later start finds what an earlier one left.
class StartupEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { data_ = TempDir("startup"); }
  void TearDown() override { std::filesystem::remove_all(data_); }
  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    std::vector<std::string> args{"--data-dir", data_};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  std::string data_;
};

TEST_F(StartupEndToEnd, AFreshStartReachesTheNextScreenThroughOnInitialized) {
  GameProcess game(Args());
  EXPECT_GT(StepUntilScene(game, "MainMenu", 240), 0);
  EXPECT_TRUE(LogHas(game, "<color=green>FirebaseInitialized, triggering OnInitialized event</color>"));
  EXPECT_FALSE(LogHas(game, "Services did not start"));
  const json hub = game.Send({{"cmd", "state"}, {"name", "VorneSdk"}})["value"];
  EXPECT_TRUE(hub["isInitialized"].get<bool>()) << hub;
  EXPECT_EQ(hub["playerInfo"]["sessionCount"], 1);
  EXPECT_EQ(hub["playerInfo"]["isFirstLaunch"], true);
  EXPECT_EQ(hub["playerInfo"]["daySinceInstall"], "0");
  // The lasting objects came along.
  EXPECT_TRUE(game.Send({{"cmd", "find"}, {"path", "CirroManager"}})["found"].get<bool>());
  EXPECT_TRUE(game.Send({{"cmd", "find"}, {"path", "VorneSdk"}})["found"].get<bool>());

  // Every SDK call is in services.jsonl, and the driver reads the same; the remote fetch ends
  // while the main menu shows.
  game.Send({{"cmd", "step"}, {"frames", 60}});
  // The events have to be fetched before the quit, while there is still a process to answer. The
  // file is read only after Wait, when the game can write no more to it.
  const json events = game.Send({{"cmd", "events"}, {"since", 0}});
  EXPECT_TRUE(game.Send({{"cmd", "quit"}})["ok"].get<bool>());
  EXPECT_EQ(game.Wait(), 0);
  const std::vector<json> lines = JsonLines(data_ + "/services.jsonl");
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(lines.size(), events["events"].size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], events["events"][i]);
  // The chain itself; the advert units it sets up at its end (by unit and bid slot) have tests
  // of their own.
  std::vector<json> chain;
  for (const json& e : lines)
    if (!e["args"].contains("ad_unit_id") && !e["args"].contains("slot_id")) chain.push_back(e);
  const std::vector<std::string> calls = Calls(chain);
  const std::vector<std::string> expected = {
      "crash.SetReportUncaughtExceptionsAsFatal",
      "bidding.Initialize",
      "mediation.SetVerboseLogging",
      "bidding.SetTestMode",
      "bidding.EnableLogging",
      "bidding.SetMediationNetwork",
      "bidding.UseGeoLocation",
      "legacy_prefs.Create",
      "legacy_prefs.GetSharedPreferences",
      "mediation.InitializeSdk",
      "analytics.SetLogLevel",
      "analytics.CheckAndFixDependencies",
      "analytics.GetAnalyticsInstanceId",
      "analytics.SetAnalyticsCollectionEnabled",
      "mediation.SetUserId",
      "analytics.SetUserId",
      "attribution.AddSessionCallbackParameter",
      "attribution.Start",
      "analytics.SetUserProperty",
      "remote_config.SetDefaults",
      "remote_config.FetchAsync",
      "remote_config.ActivateAsync",
  };
  // The whole list is compared, so an added, missing or reordered call fails here.
  EXPECT_EQ(calls, expected);
  // These indexes are places in the list above, counted from 0: 14 is mediation.SetUserId, 15
  // analytics.SetUserId and 18 analytics.SetUserProperty. A call added earlier in the chain shifts
  // them.
  EXPECT_EQ(chain[15]["args"]["user_id"], chain[14]["args"]["user_id"]);
  EXPECT_EQ(chain[18]["args"]["name"], "cirro_first_open_day");
}

TEST_F(StartupEndToEnd, ASecondStartCountsOnAndAsksForNoNewId) {
  {
    // The inner block ends the first game before the second opens the same folder.
    GameProcess first(Args());
    ASSERT_GT(StepUntilScene(first, "MainMenu", 240), 0);
    first.Send({{"cmd", "quit"}});
    first.Wait();
  }
  // Counted before the second start, because that run adds its lines to the same file.
  const std::size_t firstRun = JsonLines(data_ + "/services.jsonl").size();
  GameProcess second(Args());
  ASSERT_GT(StepUntilScene(second, "MainMenu", 240), 0);
  const json hub = second.Send({{"cmd", "state"}, {"name", "VorneSdk"}})["value"];
  EXPECT_EQ(hub["playerInfo"]["sessionCount"], 2);
  EXPECT_EQ(hub["playerInfo"]["isFirstLaunch"], false);
  // The driver returns the events of this run alone, while the file holds both, so the last check
  // can add the two counts.
  const std::vector<std::string> calls = Calls(second.Send({{"cmd", "events"}, {"since", 0}})["events"]);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics.GetAnalyticsInstanceId"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "legacy_prefs.GetSharedPreferences"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics.SetUserId"), 1);
  EXPECT_TRUE(LogHas(second, "FirebaseInitialized with existing id => "));
  second.Send({{"cmd", "quit"}});
  EXPECT_EQ(second.Wait(), 0);
  // The file keeps both runs.
  EXPECT_EQ(JsonLines(data_ + "/services.jsonl").size(), firstRun + calls.size());
}

// Start-ups the hub never finishes: the game goes on after the time-out and says why.
struct StuckCase {
  const char* name;
  // JSON text merged over the shipped knobs.
  const char* knobs;
  // The words the log must have straight after "waiting for ".
  const char* why;
};
// PrintToStringParamName builds the test's name from this output, so a case name may hold only
// letters, digits and underscores.
void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

// The base already is a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test.
class StuckStartupEndToEnd : public StartupEndToEnd, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckStartupEndToEnd, ReachesTheNextScreenAfterTheTimeOut) {
  GameProcess game(Args({"--services", Knobs(data_, json::parse(GetParam().knobs))}));
  // 240 frames are 4 s at 60 a second, short of the 5 s time-out, so -1 is the right answer here.
  // The next call goes on from there and must arrive after frame 300 and before 320, a margin that
  // covers the steps of ten.
  EXPECT_EQ(StepUntilScene(game, "MainMenu", 240), -1) << "went on before the time-out";
  const int frame = StepUntilScene(game, "MainMenu", 200);
  EXPECT_GT(frame, 5 * 60);
  EXPECT_LT(frame, 5 * 60 + 20);
  EXPECT_TRUE(LogHas(game, std::string("Services did not start within 5 s (waiting for ") + GetParam().why))
      << game.Send({{"cmd", "log"}, {"since", 0}});
  // Reaching the menu does not mean the hub started: it must still report itself as not
  // initialized.
  EXPECT_EQ(game.Send({{"cmd", "state"}, {"name", "VorneSdk"}})["value"]["isInitialized"], false);
  game.Send({{"cmd", "quit"}});
  EXPECT_EQ(game.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StuckStartupEndToEnd,
    ::testing::Values(StuckCase{"FailingAnalytics", R"({"analytics":{"dependency_check":"failure"}})",
                                "the analytics SDK, whose dependency check failed"},
                      StuckCase{"SilentMediation", R"({"mediation":{"init":"never"}})",
                                "the ad-mediation SDK to report its start"}),
    ::testing::PrintToStringParamName());

TEST_F(StartupEndToEnd, ASeededRunOnFixedStepsRecordsTheSameBytes) {
  std::string runs[2];
  for (std::string& run : runs) {
    // A new folder for each run, or the second would count as a second start and record other
    // calls.
    const std::string dir = TempDir("repeat");
    {
      // Both the seed and the clock are pinned. 1700000000000 ms is 14 November 2023 in UTC, which
      // is where the "20231114" looked for below comes from.
      GameProcess game({"--data-dir", dir, "--seed", "7", "--services", Knobs(dir, json::parse(R"({"clock":{"utc_start_ms":1700000000000}})"))});
      ASSERT_GT(StepUntilScene(game, "MainMenu", 240), 0);
      game.Send({{"cmd", "step"}, {"frames", 60}});
      game.Send({{"cmd", "quit"}});
      game.Wait();
    }
    run = ReadAll(dir + "/services.jsonl");
    std::filesystem::remove_all(dir);
  }
  // Two missing files would also compare equal, so an empty record is ruled out first.
  EXPECT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0].find("\"value\":\"20231114\""), std::string::npos);
}

// A crash forced by the test switch leaves a record that the next start reports.
class CrashEndToEnd : public StartupEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(CrashEndToEnd, TheRecordIsReportedOnTheNextStart) {
  const std::string record = data_ + "/crash_record.txt";
  {
    // The switch is in the environment only while the first game is started; left set, it would
    // crash the next one too.
    setenv("KAVO_TEST_CRASH", GetParam(), 1);
    GameProcess game(Args());
    unsetenv("KAVO_TEST_CRASH");
    // Send throws once the game is gone. The crash need not come on the first frame, so up to ten
    // single steps are tried.
    EXPECT_THROW(for (int i = 0; i < 10; ++i) game.Send({{"cmd", "step"}, {"frames", 1}}), std::runtime_error);
    EXPECT_EQ(game.Wait(), -1);  // killed by its signal
  }
  const std::string text = ReadAll(record);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find(std::string(GetParam()) == "signal" ? "reason: fatal signal SIGSEGV" : "reason: uncaught exception: forced crash"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Crash test: crashing by"), std::string::npos) << text;  // among the last log lines

  GameProcess next(Args());
  next.Send({{"cmd", "step"}, {"frames", 1}});
  std::vector<json> reports;
  const json events = next.Send({{"cmd", "events"}, {"since", 0}});
  for (const auto& e : events["events"])
    if (e["sdk"] == "crash" && e["call"] == "ReportCrash") reports.push_back(e);
  // Exactly one report is expected, and the lines below read the first element, so the test stops
  // here if there is none.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0]["args"]["reason"].get<std::string>().find(std::string(GetParam()) == "signal" ? "SIGSEGV" : "forced crash"),
            std::string::npos);
  EXPECT_FALSE(reports[0]["args"]["backtrace"].empty());
  EXPECT_FALSE(reports[0]["args"]["log"].empty());
  // The record has to go once it is reported, or a later start could report the same crash again.
  EXPECT_FALSE(std::filesystem::exists(record));
  next.Send({{"cmd", "quit"}});
  EXPECT_EQ(next.Wait(), 0);
}

// Each string serves three times: as the value of KAVO_TEST_CRASH, as the choice of expected text
// and as the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, CrashEndToEnd, ::testing::Values("signal", "exception"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
