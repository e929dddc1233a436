// Wins levels on the real binary and kills it, again and again, at random moments and at
// moments timed by the game's own writes of its store (while the temp file is written, just
// after it is renamed). After every kill the store must read as a store, nothing may have been
// set aside, and every win the game had reported must be there with its stars; the star total
// must match the history.
//
//   kill_test [--kills N] [--seed S] [--max-delay SECONDS]
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "GameProcess.h"
#include "LevelSolver.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

enum class KillAt { RandomMoment, WhileWriting, JustRenamed };

const char* Name(KillAt at) {
  switch (at) {
    case KillAt::RandomMoment: return "at a random moment";
    case KillAt::WhileWriting: return "while the store is written";
    case KillAt::JustRenamed: return "just after the store was renamed";
  }
  return "";
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Waits up to `seconds` for the folder to report the event on the file `name`.
// A name ending in "-" stands for every name it begins (the store's temporary file carries the
// writer's process id).
bool NameMatches(const std::string& name, const char* seen) {
  return name.back() == '-' ? std::string_view(seen).starts_with(name) : name == seen;
}

bool AwaitEvent(int fd, std::uint32_t mask, const std::string& name, double seconds) {
  alignas(inotify_event) char buf[4096];
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = read(fd, buf, sizeof buf);
    for (ssize_t off = 0; off < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
      if ((ev->mask & mask) && ev->len > 0 && NameMatches(name, ev->name)) return true;
      off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
}

// The progress the game reported: best stars per level and progress per pack ("l" of the save).
struct Committed {
  json history = json::object();
  json progress = json::object();
  bool any() const { return !progress.empty(); }
};

// What is wrong with the store on disk, or "" when it holds what was committed.
std::string CheckStore(const std::string& dataDir, const Committed& committed) {
  for (const auto& entry : fs::directory_iterator(dataDir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") != std::string::npos) return "a store file was set aside: " + name;
  }
  const fs::path file = fs::path(dataDir) / "prefs.json";
  if (!fs::exists(file)) return committed.any() ? "the store is gone" : "";
  const json store = json::parse(ReadText(file), nullptr, false);
  if (!store.is_object()) return "the store does not parse";
  for (const auto& [key, entry] : store.items()) {
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) return "entry " + key + " is no entry";
    if (key.find("_damaged") != std::string::npos) return "a progress record was set aside: " + key;
  }
  if (!committed.any() && !store.contains("json_save")) return "";
  if (!store.contains("json_save") || !store.contains("json_history")) return "the progress records are missing";
  const json save = json::parse(store["json_save"]["value"].get<std::string>(), nullptr, false);
  const json history = json::parse(store["json_history"]["value"].get<std::string>(), nullptr, false);
  if (!save.is_object() || !history.is_object()) return "a progress record does not parse";
  for (const auto& [pack, value] : committed.progress.items()) {
    const int stored = save["l"].value(pack, 0);
    if (stored < value.get<int>())
      return "progress of " + pack + " is " + std::to_string(stored) + ", behind the reported " + value.dump();
  }
  for (const auto& [pack, levels] : committed.history.items()) {
    for (const auto& [level, stars] : levels.items()) {
      const json& held = history[pack][level];
      if (!held.is_number_integer() || held.get<int>() < stars.get<int>())
        return "the win of " + pack + " " + level + " is lost";
    }
  }
  int sum = 0;
  for (const auto& [pack, levels] : history.items())
    for (const auto& [level, stars] : levels.items()) sum += stars.get<int>();
  if (save["s"] != sum) return "the star total " + save["s"].dump() + " is not the history's " + std::to_string(sum);
  return "";
}

// The level to play next, as a player would go on: the one after the progress of the first
// pack not yet won to its 79th level (the 80th, with its crown, leaves the board on it), and
// once all are, level 1 of pack 0 again.
std::pair<int, int> NextLevel(const std::string& dataDir) {
  const json store = json::parse(ReadText(fs::path(dataDir) / "prefs.json"), nullptr, false);
  json progress = json::object();
  if (store.is_object() && store.contains("json_save")) {
    const json save = json::parse(store["json_save"]["value"].get<std::string>(), nullptr, false);
    if (save.is_object() && save["l"].is_object()) progress = save["l"];
  }
  for (int pack = 0; pack < 28; ++pack) {
    const int won = progress.value("b" + std::to_string(pack), 0);
    if (won < 79) return {pack, won + 1};
  }
  return {0, 1};
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 50;
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  double maxDelay = 3.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--kills") kills = std::atoi(argv[i + 1]);
    else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (a == "--max-delay") maxDelay = std::atof(argv[i + 1]);
  }
  std::signal(SIGPIPE, SIG_IGN);
  // The games write their log to standard error, which they share with us; only our report
  // goes to standard output.
  if (!std::getenv("KAVO_KILL_TEST_VERBOSE") && !std::freopen("/dev/null", "w", stderr)) return 2;
  std::printf("kill test: %d kills, seed %u\n", kills, seed);
  std::fflush(stdout);
  std::mt19937 rng(seed);
  const std::string dataDir = TempDir("kill");
  const int inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd < 0 || inotify_add_watch(inotifyFd, dataDir.c_str(), IN_MODIFY | IN_MOVED_TO) < 0) {
    std::perror("inotify");
    return 2;
  }

  Committed committed;
  int failures = 0, wins = 0, timedAttempts = 0, timedKills = 0, endedBeforeKill = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int k = 1; k <= kills; ++k) {
    const int r = static_cast<int>(rng() % 10);
    const KillAt at = r < 6 ? KillAt::RandomMoment : r < 8 ? KillAt::WhileWriting : KillAt::JustRenamed;
    if (at != KillAt::RandomMoment) ++timedAttempts;
    const double delay = std::uniform_real_distribution<double>(0, maxDelay)(rng);
    const auto [pack, number] = NextLevel(dataDir);
    std::atomic<bool> landed{false};
    {
      GameProcess game({"--scene", "Board", "--level", std::to_string(pack) + "," + std::to_string(number),
                        "--data-dir", dataDir});
      const int pid = game.pid();
      std::thread killer([&] {
        if (at == KillAt::RandomMoment) {
          std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        } else {
          alignas(inotify_event) char drain[4096];
          while (read(inotifyFd, drain, sizeof drain) > 0) {
          }
          landed = at == KillAt::WhileWriting ? AwaitEvent(inotifyFd, IN_MODIFY, "prefs.json.tmp-", 2 * maxDelay + 5)
                                              : AwaitEvent(inotifyFd, IN_MOVED_TO, "prefs.json", 2 * maxDelay + 5);
        }
        ::kill(pid, SIGKILL);
      });
      // Wins one level after another until the kill stops the game.
      try {
        for (;;) {
          SolveBoardLevel(game);
          if (!WaitForSavedWin(game, 300)) throw std::runtime_error("no win");
          // What the driver sees was written at the end of the frame that changed it.
          const json prefs = game.Send({{"cmd", "prefs"}})["prefs"];
          committed.history = json::parse(prefs["json_history"]["value"].get<std::string>());
          committed.progress = json::parse(prefs["json_save"]["value"].get<std::string>())["l"];
          ++wins;
          game.Send({{"cmd", "load"}, {"scene", "Board"}});
        }
      } catch (const std::exception&) {
        // Killed: the game no longer answers.
      }
      killer.join();
      if (game.Wait() != -1) ++endedBeforeKill;
    }
    if (landed) ++timedKills;
    const std::string fault = CheckStore(dataDir, committed);
    if (!fault.empty()) {
      ++failures;
      std::printf("kill %d (%s, pack %d level %d): %s\n", k, Name(at), pack, number, fault.c_str());
      std::fflush(stdout);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("kill test: %d kills in %.0f s, %d wins reported, %d of %d timed kills landed on a write, "
              "%d runs ended before their kill, %d failures (seed %u)\n",
              kills, seconds, wins, timedKills, timedAttempts, endedBeforeKill, failures, seed);
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  return failures == 0 ? 0 : 1;
}
