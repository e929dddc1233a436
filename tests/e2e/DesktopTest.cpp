// The game as a desktop program: installed with `cmake --install` and run from elsewhere, it
// finds its own assets and plays; without a display it says so and stops; a bad command line
// is refused with one clear line and status 2.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

// POSIX leaves it to the program to declare this variable; RunToEnd filters a copy of it for the
// child.
extern char** environ;

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// How a program ended. A status of -1 means it could not be started or did not exit by itself, for
// example because a signal killed it, so it never equals a real exit code.
struct Finished {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, which is what RunToEnd reports when the
// program never started.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a program to its end with no standard input, the named variables taken out of its
// environment, and returns its status and what it printed.
Finished RunToEnd(std::vector<std::string> args, const std::vector<std::string>& unset = {}, const std::string& dir = {}) {
  // The output goes to files and not to pipes: the parent reads nothing until waitpid returns, and
  // a child that filled a pipe would block for ever.
  const std::string tmp = TempDir("run");
  const std::string out = tmp + "/out", err = tmp + "/err";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool kept = true;
    // The "=" is part of the comparison, so taking out DISPLAY drops "DISPLAY=:0" but keeps a
    // variable whose name merely begins with DISPLAY.
    for (const auto& name : unset)
      if (std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0) kept = false;
    if (kept) env.emplace_back(*e);
  }
  // These arrays point into the strings of args and env, so neither vector may change from here
  // until posix_spawn has returned. Both need the closing null pointer.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child carries out these actions in the order they were added, so the change of folder
  // comes after the three files are open.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid = -1;
  Finished f;
  // posix_spawn returns 0 on success and searches no PATH, so args[0] has to be a path to the
  // program.
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  f.out = ReadAll(out);
  f.err = ReadAll(err);
  fs::remove_all(tmp);
  return f;
}

// Counts line ends, not pieces of text: "a\n" is 1, while "a" without its line end is 0. A test
// that expects 1 therefore also checks that the message ends its line.
std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A PNG's size and pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  // The number of different pixel values; a blank picture has 1 and one that failed to load has 0.
  std::size_t Colours() const { return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(); }
};

// A file that cannot be read gives a 0 by 0 picture without pixels. Cairo then returns a surface
// in an error state, not null, so it is destroyed on either path.
Picture Load(const std::string& file) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    // The stride is the length of a row in bytes and may include padding, so each row is found by
    // bytes first and only then read as 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
  }
  cairo_surface_destroy(s);
  return p;
}

// The board of the first level after its entry animation, as a PNG; the log lines too.
std::string ShootBoard(GameProcess& game, const std::string& file, std::vector<std::string>* log = nullptr) {
  // The checks in this function are EXPECT and not ASSERT because ASSERT can only be used in a
  // function returning void. After a failed check the remaining commands are still sent.
  json r = game.Send({{"cmd", "step"}, {"frames", 90}});
  EXPECT_EQ(r.value("scene", ""), "Board") << r;
  r = game.Send({{"cmd", "find"}, {"path", "Grid"}});
  EXPECT_TRUE(r.value("found", false)) << r;
  r = game.Send({{"cmd", "screenshot"}, {"file", file}});
  EXPECT_TRUE(r.value("ok", false)) << r;
  // The log has to be fetched before "quit", while the game still answers commands.
  if (log) *log = game.Send({{"cmd", "log"}, {"since", 0}})["lines"].get<std::vector<std::string>>();
  EXPECT_EQ(game.Send({{"cmd", "quit"}}).value("ok", false), true);
  EXPECT_EQ(game.Wait(), 0);
  return file;
}

TEST(Install, TheInstalledProgramPlaysFromAnotherFolderWithItsOwnAssets) {
  const std::string prefix = TempDir("prefix");
  // Installs the existing build tree into an empty temporary prefix, so each file checked below
  // was put there by this install.
  const Finished install = RunToEnd({KAVO_CMAKE, "--install", KAVO_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  for (const char* file : {"bin/kavo-puzzle", "share/kavo-puzzle/art/board/cell.svg", "share/kavo-puzzle/levels",
                           "share/kavo-puzzle/config/services.json", "share/applications/com.kavo.puzzle.desktop",
                           "share/icons/hicolor/scalable/apps/com.kavo.puzzle.svg",
                           "share/metainfo/com.kavo.puzzle.metainfo.xml", "share/man/man6/kavo-puzzle.6.gz"})
    EXPECT_TRUE(fs::exists(fs::path(prefix) / file)) << file;

  // Run from a folder with no assets in it, told of none, so that only the program's own
  // location can lead it to them.
  const std::string elsewhere = TempDir("elsewhere");
  const std::string shots = TempDir("shots");
  GameProcess::Launch launch;
  launch.binary = prefix + "/bin/kavo-puzzle";
  // The run from the build tree below uses the same scene and seed; the comparison of pixels
  // depends on that.
  launch.args = {"--scene", "Board", "--seed", "7"};
  launch.sourceAssets = false;
  launch.workingDir = elsewhere;
  launch.unsetEnv = {"KAVO_ASSETS"};
  std::vector<std::string> log;
  {
    GameProcess installed(launch);
    ShootBoard(installed, shots + "/installed.png", &log);
  }
  bool found = false;
  // The line must name this prefix and also say "beside the program", so the right folder found by
  // another route would not pass.
  for (const auto& line : log)
    if (line.find("Assets from " + prefix + "/share/kavo-puzzle (beside the program)") != std::string::npos) found = true;
  EXPECT_TRUE(found) << "the installed program took its assets from elsewhere";

  // The same board from the build tree's program and the source tree's assets: the same
  // picture, so the installed one is the board and not an empty or half-drawn screen.
  {
    GameProcess built({"--scene", "Board", "--seed", "7"});
    ShootBoard(built, shots + "/built.png");
  }
  // Two pictures that failed to load would be equal, both being empty, and so would two blank
  // ones. The checks of size and of more than 500 colours rule that out before the pixels are
  // compared.
  const Picture a = Load(shots + "/installed.png"), b = Load(shots + "/built.png");
  EXPECT_EQ(a.width, 450);
  EXPECT_EQ(a.height, 975);
  EXPECT_GT(a.Colours(), 500u);
  EXPECT_TRUE(a.pixels == b.pixels) << "the installed program drew another picture";

  // --version reads the same number everywhere.
  const Finished version = RunToEnd({prefix + "/bin/kavo-puzzle", "--version"});
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, line end included, so an extra line or a missing line end fails.
  EXPECT_EQ(version.out, std::string("kavo-puzzle ") + KAVO_VERSION + "\n");
  for (const auto& dir : {prefix, elsewhere, shots}) fs::remove_all(dir);
}

TEST(Desktop, WithoutADisplayItSaysSoInOneLineAndStops) {
  const std::string data = TempDir("nodisplay");
  // The data folder and the assets are both given, and the variables that name a display or a
  // video driver are removed, which leaves the display as the thing the program lacks.
  const Finished f = RunToEnd({KAVO_BINARY, "--data-dir", data, "--assets", KAVO_ASSET_DIR},
                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_NE(f.status, 0);
  EXPECT_EQ(Lines(f.err), 1u) << f.err;
  EXPECT_NE(f.err.find("display"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("--headless"), std::string::npos) << f.err;
  EXPECT_TRUE(f.out.empty()) << f.out;
  fs::remove_all(data);
}

TEST(Desktop, ABadCommandLineIsRefusedWithOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* says;  // a part of the one line
  };
  // Each row breaks one rule: a missing value, too few or too many parts, or a number out of
  // range. "0,0" and "0,81" lie on either side of the accepted level numbers, 99999999999999999999
  // is too large for 64 bits, and "nan" and "inf" are words that the C library's number parsing
  // accepts.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"stray"}, "unknown option \"stray\""},
      {{"--size", "0x0"}, "--size wants WxH"},
      {{"--size", "450"}, "--size wants WxH"},
      {{"--size", "450x975x2"}, "--size wants WxH"},
      {{"--size", "99999x975"}, "--size wants WxH"},
      {{"--size"}, "--size needs a value"},
      {{"--level", "99,1"}, "--level wants PACK,N"},
      {{"--level", "0,81"}, "--level wants PACK,N"},
      {{"--level", "0,0"}, "--level wants PACK,N"},
      {{"--level", "3"}, "--level wants PACK,N"},
      {{"--seed", "-1"}, "--seed wants a whole number"},
      {{"--seed", "99999999999999999999"}, "--seed wants a whole number"},
      {{"--fixed-dt", "0"}, "--fixed-dt wants seconds"},
      {{"--fixed-dt", "fast"}, "--fixed-dt wants seconds"},
      {{"--safe-area", "0,0,450"}, "--safe-area wants x,y,w,h"},
      {{"--safe-area", "0,0,450,975,1"}, "--safe-area wants x,y,w,h"},
      {{"--safe-area", "nan,0,450,975"}, "--safe-area wants x,y,w,h"},
      {{"--safe-area", "0,0,inf,975"}, "--safe-area wants x,y,w,h"},
      {{"--safe-area", "0,0,0.5,0.5"}, "--safe-area wants x,y,w,h"},
      {{"--data-dir", ""}, "--data-dir wants a folder"},
      {{"--headless", "--scene"}, "--scene needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{KAVO_BINARY};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished f = RunToEnd(args);
    // The arguments joined by spaces, so that a failure names the row it came from.
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(f.status, 2) << shown;
    EXPECT_EQ(Lines(f.err), 1u) << shown << f.err;
    EXPECT_NE(f.err.find(c.says), std::string::npos) << shown << f.err;
    EXPECT_TRUE(f.out.empty()) << shown << f.out;
  }
}

// Exactly one line has to begin with each name, so both a missing option and one listed twice
// fail.
TEST(Desktop, HelpListsEveryOptionOnALineOfItsOwn) {
  const Finished f = RunToEnd({KAVO_BINARY, "--help"});
  EXPECT_EQ(f.status, 0);
  for (const char* option : {"--size", "--fullscreen", "--headless", "--automation", "--data-dir", "--seed",
                             "--fixed-dt", "--safe-area", "--language", "--scene", "--assets", "--level", "--services",
                             "--version", "--help"}) {
    // A line counts when it starts with two spaces, the name and another space. rfind with
    // position 0 tests only the start of the line, so an option mentioned within another's
    // description is not counted.
    std::size_t lines = 0;
    std::istringstream in(f.out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(std::string("  ") + option + " ", 0) == 0) ++lines;
    EXPECT_EQ(lines, 1u) << option << "\n" << f.out;
  }
  // Then the keys, each on a line of its own under "Keys:".
  const std::size_t keys = f.out.find("\nKeys:\n");
  // This has to stop the test: substr below throws when given npos.
  ASSERT_NE(keys, std::string::npos) << f.out;
  for (const char* key : {"mouse", "Escape", "R", "H", "Ctrl+Z", "F11"}) {
    std::size_t lines = 0;
    // The search starts at the "Keys:" heading, so the option lines above it cannot count. The
    // space after the name matters for short keys: "  R " does not match a line starting with "
    // Reset".
    std::istringstream in(f.out.substr(keys));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(std::string("  ") + key + " ", 0) == 0) ++lines;
    EXPECT_EQ(lines, 1u) << key << "\n" << f.out;
  }
}

}  // namespace
