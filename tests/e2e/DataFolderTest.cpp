// The real binary on a data folder that is shared or hostile: a second copy on the folder of a
// running game is refused and the first one's wins stay; a folder that is a file is named as
// such; damaged and oversized files left in the folder (the older installation's preferences
// XML, an oversized store value, a huge crash record) never stop a start nor cost progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "LevelSolver.h"

extern char** environ;

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Finished {
  int status = -1;
  std::string err;
};

// Runs the game to its end with no input and returns its status and standard error.
Finished RunToEnd(std::vector<std::string> args) {
  const std::string tmp = TempDir("second");
  const std::string err = tmp + "/err";
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  Finished f;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  f.err = ReadText(err);
  fs::remove_all(tmp);
  return f;
}

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The store on disk, as its entries' values; null when it is no store.
json StoredValues(const std::string& dataDir) {
  const json file = json::parse(ReadText(fs::path(dataDir) / "prefs.json"), nullptr, false);
  if (!file.is_object()) return json();
  json out = json::object();
  for (const auto& [key, entry] : file.items()) out[key] = entry["value"];
  return out;
}

std::vector<std::string> DamagedCopies(const std::string& dataDir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dataDir))
    if (e.path().filename().string().find("damaged") != std::string::npos) names.push_back(e.path().filename().string());
  return names;
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};

// A second copy on the folder of a running game says so in one line and stops; the first
// one's win is saved; once the first is gone (even killed), the folder is free again.
TEST_F(DataFolder, ASecondCopyIsRefusedAndTheFirstOnesWinsStay) {
  const std::string folder = TempDir("shared");
  {
    GameProcess first({"--data-dir", folder, "--scene", "Board", "--level", "0,1"});
    SolveBoardLevel(first);
    ASSERT_TRUE(WaitForSavedWin(first, 300));
    first.Send({{"cmd", "step"}, {"frames", 2}});
    for (const bool headless : {true, false}) {
      std::vector<std::string> args{KAVO_BINARY, "--data-dir", folder, "--assets", KAVO_ASSET_DIR, "--scene", "Board"};
      if (headless) args.insert(args.end(), {"--headless", "--automation"});
      const Finished second = RunToEnd(args);
      EXPECT_EQ(second.status, 4) << second.err;
      EXPECT_EQ(Lines(second.err), 1u) << second.err;
      EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
      EXPECT_NE(second.err.find("--data-dir"), std::string::npos) << second.err;
    }
    EXPECT_TRUE(first.Send({{"cmd", "quit"}}).value("ok", false));
    EXPECT_EQ(first.Wait(), 0);
  }
  EXPECT_EQ(StoredValues(folder)["json_history"], R"({"b0":{"l0":3}})");

  // A copy that dies holds the folder no longer.
  {
    GameProcess killed({"--data-dir", folder});
    killed.Send({{"cmd", "step"}, {"frames", 1}});
    ::kill(killed.pid(), SIGKILL);
    killed.Wait();
  }
  GameProcess next({"--data-dir", folder});
  EXPECT_TRUE(next.Send({{"cmd", "step"}, {"frames", 1}}).value("ok", false));
  EXPECT_EQ(next.Send({{"cmd", "prefs"}})["prefs"]["json_history"]["value"], R"({"b0":{"l0":3}})");
  EXPECT_TRUE(next.Send({{"cmd", "quit"}}).value("ok", false));
  EXPECT_EQ(next.Wait(), 0);
  fs::remove_all(folder);
}

TEST_F(DataFolder, AFolderThatIsAFileIsNamedAsOne) {
  const std::string tmp = TempDir("file");
  const std::string file = tmp + "/kavo-puzzle";
  std::ofstream(file) << "not a folder";
  const Finished f = RunToEnd({KAVO_BINARY, "--headless", "--data-dir", file, "--assets", KAVO_ASSET_DIR});
  EXPECT_EQ(f.status, 4);
  EXPECT_EQ(Lines(f.err), 1u) << f.err;
  EXPECT_NE(f.err.find("is a file, not a folder"), std::string::npos) << f.err;
  EXPECT_EQ(ReadText(file), "not a folder");
  fs::remove_all(tmp);
}

// An older installation's preferences XML whose entities expand a thousandfold per level.
std::string EntityBomb() {
  std::string dtd = "<!ENTITY l0 \"lollollollollollollollollollollollollollollollollollollollollollollollollol\">";
  for (int i = 1; i < 10; ++i) {
    dtd += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 30; ++k) dtd += "&l" + std::to_string(i - 1) + ";";
    dtd += "\">";
  }
  return "<?xml version=\"1.0\"?><!DOCTYPE map [" + dtd + "]><map><long name=\"install_t\" value=\"&l9;\"/>"
         "<string name=\"first_open_day\">&l9;</string><int name=\"session\" value=\"7\"/></map>";
}

std::string Deep(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// A player's progress (three won levels, no install time yet, so the older preferences are
// read at the start), beside a hostile file. The game starts, shows the main menu, and the
// progress is there after the start and after the quit.
TEST_F(DataFolder, HostileFilesNeverStopAStartNorCostProgress) {
  const std::string history = R"({"b0":{"l0":3,"l1":3,"l2":2}})";
  const std::string save = R"({"c":0,"l":{"b0":3},"s":8,"se":1,"dse":0})";
  struct Case {
    const char* name;
    std::function<void(const fs::path&, json& store)> make;
    std::function<void(const fs::path&, const json& stored)> check;
  };
  auto xml = [](std::string text) {
    return [text](const fs::path& dir, json&) { std::ofstream(dir / "shared_prefs.xml", std::ios::binary) << text; };
  };
  auto installTimeIsSane = [](const fs::path&, const json& stored) {
    EXPECT_LT(stored.value("install_t", std::string()).size(), 40u);
    EXPECT_LT(stored.value("first_open_day", std::string()).size(), 40u);
  };
  const Case cases[] = {
      {"an entity bomb in the older preferences", xml(EntityBomb()), installTimeIsSane},
      {"an external entity", xml("<!DOCTYPE map [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><map><string "
                                 "name=\"first_open_day\">&x;</string></map>"),
       installTimeIsSane},
      {"a value of 20 MB in the older preferences",
       xml("<map><long name=\"install_t\" value=\"" + std::string(20u << 20, '7') + "\"/><int name=\"session\" value=\"7\"/></map>"),
       installTimeIsSane},
      {"older preferences nested 100,000 deep",
       xml("<map><string name=\"first_open_day\">" + Deep(100000) + "</string></map>"), installTimeIsSane},
      {"a store value of 12 MB",
       [](const fs::path&, json& store) { store["junk"] = {{"type", "string"}, {"value", std::string(12u << 20, 'j')}}; },
       [](const fs::path&, const json& stored) { EXPECT_EQ(stored["junk"].get<std::string>().size(), 12u << 20); }},
      {"a crash record of 80 MB",
       [](const fs::path& dir, json&) {
         std::ofstream out(dir / "crash_record.txt", std::ios::binary);
         out << "reason: " << std::string(80u << 20, 'r') << "\nbacktrace:\nlog:\nend\n";
       },
       [](const fs::path& dir, const json&) {
         EXPECT_FALSE(fs::exists(dir / "crash_record.txt"));
         EXPECT_LT(fs::file_size(dir / "services.jsonl"), 1u << 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = TempDir("hostile");
    json store = {{"json_save", {{"type", "string"}, {"value", save}}},
                  {"json_history", {{"type", "string"}, {"value", history}}},
                  {"levels", {{"type", "int"}, {"value", 3}}}};
    c.make(folder, store);
    std::ofstream(fs::path(folder) / "prefs.json") << store.dump();
    for (int run = 0; run < 2; ++run) {
      GameProcess game({"--data-dir", folder});
      const json r = game.Send({{"cmd", "step"}, {"frames", 120}});
      EXPECT_EQ(r.value("scene", ""), "MainMenu") << r;
      EXPECT_EQ(game.Send({{"cmd", "prefs"}})["prefs"]["json_history"]["value"], history);
      EXPECT_TRUE(game.Send({{"cmd", "quit"}}).value("ok", false));
      EXPECT_EQ(game.Wait(), 0);
      const json stored = StoredValues(folder);
      ASSERT_TRUE(stored.is_object()) << "the store on disk is no store";
      EXPECT_EQ(stored["json_history"], history);
      EXPECT_EQ(stored["json_save"], save);
      EXPECT_TRUE(DamagedCopies(folder).empty());
      c.check(folder, stored);
    }
    fs::remove_all(folder);
  }
}

}  // namespace
