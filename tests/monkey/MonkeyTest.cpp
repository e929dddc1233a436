// The monkey: seeded random taps, holds, drags, keys and waits on the real binary, across every
// screen (menus, board, win, pop-ups, adverts, the service debugger, the ad test scene), with a
// scene load now and then, often while a finger is down. After every command the game must
// answer with an object that says "ok"; at the end it must quit cleanly. A death, a hang, or
// a sanitizer's report in the game's standard error fails the seed, and the seed and the last
// commands are printed so the run can be repeated.
//
//   monkey_test [--seeds N] [--commands N] [--first-seed S] [--keep DIR] [--binary PATH]
//
// --keep keeps each seed's standard error in DIR; --binary plays another build of the game.
//
// Run by scripts/monkey.sh against the sanitizer build; CI runs a few seeds.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "LevelSolver.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr double kWidth = 450, kHeight = 975;

const char* const kScenes[] = {"MainMenu", "LevelMenu", "ChartMenu", "Board", "AdTestScene"};
const char* const kKeys[] = {"Escape", "Back", "Return", "Space", "A"};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Outcome {
  bool failed = false;
  std::string why;
  int commands = 0;
  std::set<std::string> screens;
};

class Monkey {
 public:
  Monkey(unsigned seed, const std::string& binary, const std::string& stderrFile) : rng_(seed), game_([&] {
    GameProcess::Launch launch;
    launch.binary = binary;
    launch.args = {"--seed", std::to_string(seed)};
    launch.stderrFile = stderrFile;
    return launch;
  }()) {}

  // Runs `commands` commands; throws std::runtime_error when the game stops answering.
  void Run(int commands) {
    Send({{"cmd", "step"}, {"frames", 120}});
    while (sent_ < commands) {
      Act();
      if (sent_ >= nextLook_) {
        Look();
        nextLook_ = sent_ + 20;
      }
    }
    Look();
    if (held_) Send({{"cmd", "touch"}, {"phase", "up"}, {"x", 10}, {"y", 10}});
    Send({{"cmd", "step"}, {"frames", 2}});
  }

  int Quit() {
    Write({{"cmd", "quit"}});
    return game_.Wait();
  }
  // After the game stopped answering: how it ended (-1 for a signal). One that hangs is killed.
  int Ended() {
    if (game_.pid() > 0) ::kill(game_.pid(), SIGKILL);
    return game_.Wait();
  }

  int sent() const { return sent_; }
  const std::set<std::string>& screens() const { return screens_; }
  std::string Recent() const {
    std::string s;
    for (const auto& c : recent_) s += "  " + c + "\n";
    return s;
  }

 private:
  json Send(const json& command) {
    Write(command);
    const json reply = json::parse(game_.ReadLine(), nullptr, false);
    if (!reply.is_object() || !reply.contains("ok") || !reply["ok"].is_boolean())
      throw std::runtime_error("an answer without ok to " + command.dump() + ": " + reply.dump());
    if (reply.contains("scene") && reply["scene"].is_string()) scene_ = reply["scene"].get<std::string>();
    return reply;
  }
  void Write(const json& command) {
    ++sent_;
    recent_.push_back(command.dump());
    if (recent_.size() > 12) recent_.pop_front();
    game_.Write(command.dump());
  }

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double X() { return std::uniform_real_distribution<double>(0, kWidth)(rng_); }
  double Y() { return std::uniform_real_distribution<double>(0, kHeight)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // A point on something that takes touches, found from the tree, or anywhere.
  std::pair<double, double> Target() {
    if (!targets_.empty() && Chance(0.6)) {
      const std::string path = targets_[static_cast<std::size_t>(Int(0, static_cast<int>(targets_.size()) - 1))];
      json r = Send({{"cmd", "find"}, {"path", path}});
      if (r.value("found", false) && r.value("active", false) && r["rect"].is_array()) {
        json& rect = r["rect"];
        return {rect[0].get<double>() + rect[2].get<double>() / 2, rect[1].get<double>() + rect[3].get<double>() / 2};
      }
    }
    return {X(), Y()};
  }

  void Touch(const char* phase, double x, double y) { Send({{"cmd", "touch"}, {"phase", phase}, {"x", x}, {"y", y}}); }

  void Act() {
    const int roll = Int(0, 99);
    if (roll < 28) {
      // Now and then the same spot again and again, as an impatient player does (ten presses
      // on the pack menu's star counter open its debug console).
      const auto [x, y] = Target();
      const int times = Chance(0.08) ? Int(8, 12) : 1;
      for (int i = 0; i < times; ++i) Send({{"cmd", "tap"}, {"x", x}, {"y", y}});
    } else if (roll < 40) {
      // A hold: down, a while, perhaps a wander, perhaps a scene load under the finger.
      const auto [x, y] = Target();
      if (!held_) Touch("down", x, y);
      held_ = true;
      Send({{"cmd", "step"}, {"frames", Int(1, 90)}});
      if (Chance(0.3)) Touch("move", X(), Y());
      if (Chance(0.15)) Send({{"cmd", "load"}, {"scene", kScenes[Int(0, 4)]}});
      Send({{"cmd", "step"}, {"frames", Int(1, 60)}});
      if (Chance(0.8)) {
        Touch("up", x, y);
        held_ = false;
        Send({{"cmd", "step"}, {"frames", 1}});
      }
    } else if (roll < 52) {
      const auto [x, y] = Target();
      const bool release = Chance(0.8);
      Send({{"cmd", "drag"}, {"from", {x, y}}, {"to", {X(), Y()}}, {"frames", Int(1, 30)}, {"release", release}});
      held_ = !release;
    } else if (roll < 57) {
      if (held_ && Chance(0.5)) {
        Touch("up", X(), Y());
        held_ = false;
      } else {
        Touch(Chance(0.5) ? "move" : "up", X(), Y());
      }
    } else if (roll < 63) {
      Send({{"cmd", "key"}, {"key", Chance(0.8) ? "Escape" : kKeys[Int(1, 4)]}});
    } else if (roll < 75) {
      Send({{"cmd", "step"}, {"frames", Chance(0.8) ? Int(1, 30) : Int(30, 400)}});
    } else if (roll < 79) {
      // The scenes a random walk seldom reaches, sometimes with a finger down.
      if (Chance(0.3) && !held_) {
        Touch("down", X(), Y());
        held_ = true;
      }
      Send({{"cmd", "load"}, {"scene", kScenes[Int(0, 4)]}});
      Send({{"cmd", "step"}, {"frames", Int(1, 40)}});
    } else if (roll < 85) {
      static const char* const calls[] = {"ShowInterstitial", "ShowRewarded", "ShowBanner", "HideBanner",
                                          "ShowMrec",         "HideMrec",     "CheckForUpdate"};
      const char* call = calls[Int(0, 6)];
      Send({{"cmd", "vorne"}, {"call", "ResetCooldown"}});
      Send({{"cmd", "vorne"}, {"call", call}, {"force", Chance(0.5)}});
      Send({{"cmd", "step"}, {"frames", Int(1, 120)}});
    } else if (roll < 88) {
      // The debugger's four taps: one anywhere, one at the left edge, two at the right.
      for (double x : {225.0, 30.0, 420.0, 420.0}) {
        Send({{"cmd", "tap"}, {"x", x}, {"y", 240}});
        Send({{"cmd", "step"}, {"frames", Int(1, 12)}});
      }
    } else if (roll < 91) {
      Solve();
    } else if (roll < 97) {
      Look();
    } else if (roll < 98) {
      Send({{"cmd", "screenshot"}, {"file", game_.dataDir() + "/monkey.png"}});
    } else {
      Send({{"cmd", "get"}, {"path", targets_.empty() ? std::string("Canvas") : targets_.front()}, {"what", "components"}});
      Send({{"cmd", "events"}, {"since", Int(0, 50)}});
      Send({{"cmd", "log"}, {"since", Int(0, 500)}});
    }
  }

  // On the board, plays the level to its win so the win screen is reached too.
  void Solve() {
    if (scene_ != "Board") {
      Send({{"cmd", "load"}, {"scene", "Board"}});
      Send({{"cmd", "step"}, {"frames", 60}});
    }
    if (held_) {
      Touch("up", 10, 10);
      held_ = false;
    }
    try {
      // A fresh install's first board offers the tutorial first; skip it, as a player would.
      const std::string offer = "Canvas/TutoFirstContainer";
      const json shown = Send({{"cmd", "find"}, {"path", offer}});
      if (shown.value("found", false) && shown.value("active", false)) {
        Send({{"cmd", "step"}, {"frames", 30}});
        Send({{"cmd", "tap"}, {"path", offer + "/TutoFirstBody/Skip"}});
        Send({{"cmd", "step"}, {"frames", 30}});
      }
      SolveBoardLevel(game_);
      WaitForSavedWin(game_, 240);
    } catch (const std::runtime_error& e) {
      // A refusal (a pop-up over the board, the scene gone) is fine; a dead game is not.
      if (std::string(e.what()).find("driver refused") == std::string::npos) throw;
    }
    sent_ += 20;  // about what a solve sends
  }

  // Notes what is on screen (scene, pop-ups, adverts, debugger) and the touchable objects.
  void Look() {
    std::set<std::string>& screens = screens_;
    screens.insert(scene_);
    json tree = Send({{"cmd", "tree"}, {"depth", 6}});
    targets_.clear();
    if (tree["tree"].is_array())
      for (std::size_t i = 0; i < tree["tree"].size(); ++i) Collect(tree["tree"][i], tree["tree"][i].value("name", ""), screens, 0);
    json ads = Send({{"cmd", "state"}, {"name", "Adverts"}})["value"];
    if (ads.is_object() && ads["fullScreen"].is_object()) screens.insert("advert " + ads["fullScreen"].value("format", "?"));
    if (ads.is_object() && ads["views"].is_array())
      for (auto& v : ads["views"])
        if (v.is_object()) screens.insert("advert " + v.value("format", "view"));
    json dbg = Send({{"cmd", "state"}, {"name", "VorneDebugger"}})["value"];
    if (dbg.is_object() && dbg.value("visibilityStatus", "") == "Opened") screens.insert("service debugger");
    if (scene_ == "Board") {
      const json won = Send({{"cmd", "get"}, {"path", "BoardManager"}, {"what", "BoardManager.won"}});
      if (won.value("value", false)) screens.insert("Board won");
    }
  }

  void Collect(json& node, const std::string& path, std::set<std::string>& screens, int depth) {
    if (!node.is_object() || !node.value("active", false)) return;
    const std::string name = node.value("name", "");
    // Pop-ups and consoles on the scene's canvas; the kit's windows and sheets as roots.
    if (depth == 1 && name != "StarContainer" && (name.ends_with("Container") || name.ends_with("Console")))
      screens.insert(scene_ + " " + name);
    if (depth == 0 && (name.ends_with("Window") || name == "StandInStoreReview")) screens.insert(name);
    if (node["components"].is_array())
      for (const auto& c : node["components"])
        if (c == "Button" || c == "Slider" || c == "ScrollRect" || c == "BlockManager") targets_.push_back(path);
    if (node["children"].is_array())
      for (std::size_t i = 0; i < node["children"].size(); ++i)
        Collect(node["children"][i], path + "/#" + std::to_string(i), screens, depth + 1);
  }

  std::mt19937 rng_;
  GameProcess game_;
  std::string scene_;
  std::vector<std::string> targets_;
  std::set<std::string> screens_;
  std::deque<std::string> recent_;
  int sent_ = 0;
  int nextLook_ = 0;
  bool held_ = false;
};

// A sanitizer's or the runtime's own report of a fault, if the game's standard error has one.
std::string FaultReport(const std::string& text) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "terminate called",
                           "Assertion", "SUMMARY:"}) {
    const auto at = text.find(mark);
    if (at != std::string::npos) return text.substr(at, 1500);
  }
  return "";
}

Outcome RunSeed(unsigned seed, int commands, const std::string& binary, const std::string& stderrFile) {
  Outcome out;
  int exitCode = 0;
  Monkey monkey(seed, binary, stderrFile);
  try {
    monkey.Run(commands);
    exitCode = monkey.Quit();
  } catch (const std::exception& e) {
    out.failed = true;
    const int code = monkey.Ended();
    out.why = std::string(e.what()) + " (" + (code < 0 ? std::string("ended by a signal") : "exit code " + std::to_string(code)) +
              ")\nlast commands:\n" + monkey.Recent();
  }
  out.commands = monkey.sent();
  out.screens = monkey.screens();
  if (!out.failed && exitCode != 0) {
    out.failed = true;
    out.why = "quit with exit code " + std::to_string(exitCode);
  }
  const std::string report = FaultReport(ReadText(stderrFile));
  if (!report.empty()) {
    out.failed = true;
    out.why += "\n" + report;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // A game that dies must fail its seed, not end the run through a write to its input.
  std::signal(SIGPIPE, SIG_IGN);
  int seeds = 3, commands = 2000;
  unsigned first = 1;
  std::string keep, binary;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--seeds") seeds = std::atoi(argv[i + 1]);
    else if (a == "--commands") commands = std::atoi(argv[i + 1]);
    else if (a == "--first-seed") first = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (a == "--keep") keep = argv[i + 1];
    else if (a == "--binary") binary = argv[i + 1];
    else {
      std::fprintf(stderr, "monkey_test: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  const std::string logs = keep.empty() ? TempDir("monkey") : keep;
  fs::create_directories(logs);
  std::map<std::string, int> screens;
  int failures = 0, total = 0;
  for (unsigned seed = first; seed < first + static_cast<unsigned>(seeds); ++seed) {
    const std::string stderrFile = logs + "/seed-" + std::to_string(seed) + ".stderr";
    const Outcome o = RunSeed(seed, commands, binary, stderrFile);
    total += o.commands;
    for (const auto& s : o.screens) ++screens[s];
    std::printf("seed %u: %d commands, %zu screens, %s\n", seed, o.commands, o.screens.size(),
                o.failed ? "FAILED" : "ok");
    if (o.failed) {
      ++failures;
      std::printf("%s\n(the game's standard error: %s)\n", o.why.c_str(), stderrFile.c_str());
    } else if (keep.empty()) {
      fs::remove(stderrFile);
    }
    std::fflush(stdout);
  }
  std::printf("screens reached (seeds):");
  for (const auto& [s, n] : screens) std::printf(" %s (%d);", s.c_str(), n);
  std::printf("\nmonkey: %d seeds x %d commands (%d sent), %d failed\n", seeds, commands, total, failures);
  if (keep.empty() && failures == 0) fs::remove_all(logs);
  return failures == 0 ? 0 : 1;
}
