// The real binary in a real window, on a virtual X display of a phone-shaped 1080 × 1920
// screen with no window manager: the window uses the display, and a damaged window.json (numbers
// that overflow, junk) never stops a start; it is set aside and a sound one written at the quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

extern char** environ;

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
  // The display is the test's own; the variables given replace the inherited ones.
  std::vector<std::string> replaced{"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
  for (const auto& v : extraEnv) replaced.push_back(v.substr(0, v.find('=') + 1));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool kept = true;
    for (const auto& name : replaced) kept = kept && std::string_view(*e).rfind(name, 0) != 0;
    if (kept) env.emplace_back(*e);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Eventually(const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

const char* kXvfb = "/usr/bin/Xvfb";

class WindowPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kXvfb)) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    display_ = ":" + std::to_string(90 + ::getpid() % 800);
    xvfb_ = Spawn({kXvfb, display_, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"}, {});
    const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    ASSERT_TRUE(Eventually([&] { return fs::exists(socket); }, 10)) << "Xvfb did not start";
  }
  void TearDown() override {
    if (xvfb_ > 0) {
      ::kill(xvfb_, SIGTERM);
      WaitFor(xvfb_);
    }
  }
  // Runs the game in a window until it has drawn, then ends it as a desktop does (SIGTERM).
  int RunOnce(const std::string& dataDir) {
    const fs::path log = fs::path(dataDir) / "kavo-puzzle.log";
    const std::size_t before = ReadText(log).size();  // the log goes on across runs
    // A real window brings in the desktop's libraries (D-Bus, the X and GL drivers), which keep
    // allocations to the end that a sanitizer build counts as leaks; the headless runs check
    // the game's own.
    const pid_t game = Spawn({KAVO_BINARY, "--data-dir", dataDir, "--assets", KAVO_ASSET_DIR},
                             {"DISPLAY=" + display_, "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_TRUE(Eventually(
        [&] { return ReadText(log).find("Starting VorneSdk initialization", before) != std::string::npos; }, 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(game, SIGTERM);
    return WaitFor(game);
  }
  std::string display_;
  pid_t xvfb_ = -1;
};

TEST_F(WindowPlace, ADamagedFileNeverStopsAStartAndTheWindowUsesTheDisplay) {
  const char* damaged[] = {
      // x + width past an int: "Window is too large" once stopped every start.
      R"({"logical":[450,975],"window":[2147483000,24,2000,1872],"fullscreen":false})",
      R"({"logical":[450,975],"window":[108,24,2147483647,2147483647],"fullscreen":false})",
      R"({"logical":[450,975],"window":[108,24,864,99999999999],"fullscreen":false})",
      R"({"logical":[450,975],"window":[1e308,24,864,1872],"fullscreen":false})",
      "\x89PNG junk \x01\x02",
      "",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    const std::string folder = TempDir("window");
    const fs::path file = fs::path(folder) / "config" / "window.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(RunOnce(folder), 0);
    EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
    const json saved = json::parse(ReadText(file), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << ReadText(file);
    // Opened at the largest fit under the display, not the logical 450 × 975.
    EXPECT_EQ(saved["window"][2], 864) << saved;
    EXPECT_EQ(saved["window"][3], 1872) << saved;
    // The next start opens where the last one was, and keeps it.
    EXPECT_EQ(RunOnce(folder), 0);
    EXPECT_EQ(json::parse(ReadText(file), nullptr, false), saved);
    fs::remove_all(folder);
  }
}

}  // namespace
