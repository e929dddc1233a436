// The game in a window on a display of its own (Xvfb, whose OpenGL runs on the processor): it
// draws in software and presents only what changed, and shows the frames the headless game
// shows, while a revealed hint blinks and a block is carried over the board.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

extern char** environ;

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// An X server of our own for the length of a test; empty when none can be started.
class Display {
 public:
  Display() {
    for (int n = 140; n < 200 && name_.empty(); ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      const std::string display = ":" + std::to_string(n);
      // A little shorter than the screen: the window opens below 450 × 975, so the game draws at
      // the logical pixels the headless game draws at (a taller display would draw at its own).
      std::vector<std::string> args{"Xvfb", display, "-screen", "0", "1280x1000x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
      const int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&fa);
      if (rc != 0) return;  // no Xvfb here
      for (int i = 0; i < 100; ++i) {
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          name_ = display;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (name_.empty()) Stop();
    }
  }
  ~Display() { Stop(); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  const std::string& name() const { return name_; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string name_;
};

std::vector<std::uint32_t> PixelsOf(const std::string& file) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  std::vector<std::uint32_t> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
  }
  cairo_surface_destroy(s);
  return out;
}

// One game, windowed or headless, played the same way.
class Player {
 public:
  explicit Player(const std::string& display) : game_([&] {
    GameProcess::Launch launch;
    launch.args = {"--scene", "Board", "--size", "450x975", "--seed", "7"};
    launch.display = display;
    return launch;
  }()) {}

  json Send(const json& c) { return game_.Send(c); }
  void Step(int frames) { Send({{"cmd", "step"}, {"frames", frames}}); }
  std::vector<std::uint32_t> Screen(const std::string& file) {
    EXPECT_TRUE(Send({{"cmd", "screenshot"}, {"file", file}}).value("ok", false));
    return PixelsOf(file);
  }
  const std::string& dataDir() const { return game_.dataDir(); }

 private:
  GameProcess game_;
};

TEST(Window, DrawnInSoftwareItShowsWhatTheHeadlessGameShows) {
  Display display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
  Player window(display.name()), headless("");
  const json renderer = window.Send({{"cmd", "state"}, {"name", "renderer"}})["value"];
  EXPECT_EQ(renderer["window"], true);
  EXPECT_EQ(renderer["renderer"], "software");
  EXPECT_EQ(renderer["presentsChangedRectangles"], true) << "a display without a GPU: drawn by our own software renderer";

  const std::string dir = TempDir("window");
  auto sameOnBoth = [&](const std::string& name, auto&& play) {
    SCOPED_TRACE(name);
    play(window);
    play(headless);
    const std::vector<std::uint32_t> a = window.Screen(dir + "/window-" + name + ".png");
    const std::vector<std::uint32_t> b = headless.Screen(dir + "/headless-" + name + ".png");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
  };
  sameOnBoth("open", [](Player& p) { p.Step(120); });
  sameOnBoth("hint", [](Player& p) {
    p.Send({{"cmd", "tap"}, {"path", "Canvas/BottomMenu/ButtonHint"}});
    p.Step(100);  // flown in, blinking
  });
  sameOnBoth("carried", [](Player& p) {
    const json r = p.Send({{"cmd", "find"}, {"path", "BlockParent/BlockA/Cell0"}})["rect"];
    const double x = r[0].get<double>() + r[2].get<double>() / 2, y = r[1].get<double>() + r[3].get<double>() / 2;
    p.Send({{"cmd", "drag"}, {"from", {x, y}}, {"to", {x + 40, y - 380}}, {"frames", 20}, {"release", false}});
    p.Step(3);
  });
  fs::remove_all(dir);
}

}  // namespace
