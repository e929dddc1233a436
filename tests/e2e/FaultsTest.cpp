// The real binary under faults a player or a driver can cause: a data folder that cannot be
// written, a driver that stops reading, screenshots aimed at the progress store.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameProcess.h"
#include "LevelSolver.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The store on disk, as its entries' values.
json StoredValues(const std::string& dataDir) {
  const json file = json::parse(ReadText(fs::path(dataDir) / "prefs.json"), nullptr, false);
  json out = json::object();
  if (!file.is_object()) return json();
  for (const auto& [key, entry] : file.items()) out[key] = entry["value"];
  return out;
}

class FaultsEndToEnd : public ::testing::Test {
 protected:
  // A game that dies must not take the test with it through a write to its input.
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};

// Whether the session ends by "quit" or by the end of its input (as the window's close ends
// a played game), a win that could not be written is reported and the exit code says so.
TEST_F(FaultsEndToEnd, AWinThatCouldNotBeSavedIsReportedAtTheEndAndTheExitIsNotClean) {
  for (const bool byQuit : {true, false}) {
    SCOPED_TRACE(byQuit ? "quit" : "end of input");
    GameProcess game({"--scene", "Board", "--level", "0,1"});
    // A folder where the store's temp file goes: every write of the store fails, as on a full disk.
    fs::create_directory(fs::path(game.dataDir()) / ("prefs.json.tmp-" + std::to_string(game.pid())));
    SolveBoardLevel(game);
    ASSERT_TRUE(WaitForSavedWin(game, 300));
    // Ten seconds of play after the failed save: a few retries, one error line.
    game.Send({{"cmd", "step"}, {"frames", 600}});
    const json log = game.Send({{"cmd", "log"}});
    int errors = 0;
    for (const auto& line : log["lines"]) errors += line.get<std::string>().find("could not save") != std::string::npos;
    EXPECT_EQ(errors, 1) << log["lines"].dump();

    if (byQuit) {
      const json quit = game.Send({{"cmd", "quit"}});
      EXPECT_FALSE(quit.value("ok", true)) << quit;
      EXPECT_NE(quit.value("error", "").find("could not save"), std::string::npos) << quit;
    }
    EXPECT_EQ(game.Wait(), 3);
    EXPECT_NE(ReadText(fs::path(game.dataDir()) / "kavo-puzzle.log").find("Quitting with changes that could not be saved"),
              std::string::npos);
  }
}

TEST_F(FaultsEndToEnd, ADriverThatStopsReadingEndsTheSessionAndTheGameSavesAndExits) {
  GameProcess game({"--scene", "Board", "--level", "0,1"});
  SolveBoardLevel(game);
  ASSERT_TRUE(WaitForSavedWin(game, 300));
  game.CloseOutput();
  game.Write(R"({"cmd":"step","frames":2})");
  EXPECT_EQ(game.Wait(), 0) << "ended by itself, not by SIGPIPE";
  EXPECT_NE(ReadText(fs::path(game.dataDir()) / "kavo-puzzle.log").find("ending the session"), std::string::npos);
  const json stored = StoredValues(game.dataDir());
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["json_history"], R"({"b0":{"l0":3}})");
}

TEST_F(FaultsEndToEnd, ScreenshotsAimedAtTheStoreAreRefusedAndTheProgressStays) {
  GameProcess game({"--scene", "Board", "--level", "0,1"});
  SolveBoardLevel(game);
  ASSERT_TRUE(WaitForSavedWin(game, 300));
  const std::string store = (fs::path(game.dataDir()) / "prefs.json").string();
  const std::string before = ReadText(store);
  for (const std::string& file : {store, store + ".tmp", store + ".tmp-" + std::to_string(game.pid()),
                                  store + std::string(1, '\0') + ".png",
                                  game.dataDir() + "/kavo-puzzle.log"}) {
    const json r = game.Send({{"cmd", "screenshot"}, {"file", file}});
    EXPECT_FALSE(r.value("ok", true)) << file << ": " << r;
  }
  const json shot = game.Send({{"cmd", "screenshot"}, {"file", game.dataDir() + "/win.png"}});
  EXPECT_TRUE(shot.value("ok", false)) << shot;
  EXPECT_EQ(ReadText(store), before);
  EXPECT_TRUE(game.Send({{"cmd", "quit"}}).value("ok", false));
  EXPECT_EQ(game.Wait(), 0);
  EXPECT_FALSE(fs::exists(store + ".damaged-1"));
  EXPECT_EQ(StoredValues(game.dataDir())["json_history"], R"({"b0":{"l0":3}})");
}

}  // namespace
