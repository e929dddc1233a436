/*
 * Turns the argument list into a CommandLine and builds the help text, both from one table of
 * options. ParseCommandLine looks up each argument in the table, takes the next argument as its
 * value when the row names one, and hands it to the row's reader. The reader checks the text and
 * either stores the result or returns the reason for refusing it; the first reason ends the parse.
 * Usage walks the same table, so a new row is both parsed and listed. The key list is help text
 * only and handles no input.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "level/LevelNumbering.h"

namespace app {
namespace {

// Reads the whole text as a decimal number from lo to hi. `out` is written only on success, so a
// refused value leaves the caller's variable alone.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so an old error would
  // refuse a good number.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // The end pointer catches trailing characters, as in "12x". Empty text needs its own test:
  // strtoll gives 0 for it with the end pointer on the terminator.
  if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Unlike ParseInt, this writes `out` even when it returns false, and it accepts "nan" and "inf".
// The caller has to check the range.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && *end == '\0';
}

// Two whole numbers joined by `sep`, each within its range.
bool ParsePair(const std::string& s, char sep, long long lo1, long long hi1, long long lo2, long long hi2, long long& a, long long& b) {
  // Splits at the first separator, so a second one lands in the right half and is refused there:
  // "1x2x3" leaves "2x3". `a` may already be set when the second half fails.
  const auto at = s.find(sep);
  return at != std::string::npos && ParseInt(s.substr(0, at), lo1, hi1, a) && ParseInt(s.substr(at + 1), lo2, hi2, b);
}

// One row of the table. The reader returns an empty string when it accepts the value, and that
// string goes straight into the command line's error.
struct Option {
  const char* name;
  const char* value;  // the value's name in the help, or nullptr for a switch
  const char* help;
  // Reads the value (empty for a switch) into the command line; the reason when it is refused.
  std::function<std::string(const std::string&, CommandLine&)> read;
};

// The table is built at the first call and kept, so pointers to its rows stay valid.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--size", "WxH", "the logical screen in pixels (default 450x975); the window is scaled to fit the display",
       [](const std::string& v, CommandLine& c) -> std::string {
         long long w = 0, h = 0;
         if (!ParsePair(v, 'x', 64, 8192, 64, 8192, w, h))
           return "--size wants WxH with each side 64 to 8192 pixels, for example 450x975 (got \"" + v + "\")";
         c.width = static_cast<int>(w);
         c.height = static_cast<int>(h);
         return {};
       }},
      {"--fullscreen", nullptr, "start in full screen (F11 switches)",
       [](const std::string&, CommandLine& c) -> std::string {
         c.fullscreen = true;
         return {};
       }},
      {"--headless", nullptr, "no window, no sound device; draws off-screen",
       [](const std::string&, CommandLine& c) -> std::string {
         c.headless = true;
         return {};
       }},
      {"--automation", nullptr, "read driver commands (JSON lines) on standard input",
       [](const std::string&, CommandLine& c) -> std::string {
         c.automation = true;
         return {};
       }},
      {"--data-dir", "DIR", "where preferences, logs and caches are kept (default $XDG_DATA_HOME/kavo-puzzle)",
       [](const std::string& v, CommandLine& c) -> std::string {
         if (v.empty()) return "--data-dir wants a folder";
         c.dataDir = v;
         return {};
       }},
      {"--seed", "N", "seed of the random source",
       [](const std::string& v, CommandLine& c) -> std::string {
         long long s = 0;
         // The upper limit is the largest 32-bit unsigned number, so the cast below loses nothing.
         if (!ParseInt(v, 0, 4294967295LL, s)) return "--seed wants a whole number from 0 to 4294967295 (got \"" + v + "\")";
         c.seed = static_cast<unsigned>(s);
         return {};
       }},
      {"--fixed-dt", "S", "seconds per driver step (default 1/60)",
       [](const std::string& v, CommandLine& c) -> std::string {
         float dt = 0;
         // Written as a negated range so that NaN, which fails both comparisons, is refused too.
         if (!ParseFloat(v, dt) || !(dt > 0 && dt <= 1))
           return "--fixed-dt wants seconds above 0 and at most 1 (got \"" + v + "\")";
         c.fixedDt = dt;
         return {};
       }},
      {"--safe-area", "x,y,w,h", "fake a notch: the safe area in pixels, origin top-left",
       [](const std::string& v, CommandLine& c) -> std::string {
         float r[4];
         // Catches whatever follows the fourth number: "0,0,450,975px" makes sscanf return 5
         // instead of 4, and is refused.
         char tail = 0;
         // nan, inf or a width below one pixel would leave no button on the screen.
         if (std::sscanf(v.c_str(), "%f,%f,%f,%f%c", &r[0], &r[1], &r[2], &r[3], &tail) != 4 ||
             !std::all_of(r, r + 4, [](float f) { return std::isfinite(f); }) || !(r[2] >= 1) || !(r[3] >= 1))
           return "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"" + v + "\")";
         c.safeArea = engine::Rect{r[0], r[1], r[2], r[3]};
         return {};
       }},
      {"--language", "NAME", "stands for the device language (English, French, ...); a stored one wins",
       [](const std::string& v, CommandLine& c) -> std::string {
         // Stored as given: a name is not checked here, and the same holds for the scene and the
         // services file.
         c.language = v;
         return {};
       }},
      {"--scene", "NAME", "start in this scene (default Init, the start-up splash)",
       [](const std::string& v, CommandLine& c) -> std::string {
         c.scene = v;
         return {};
       }},
      {"--assets", "DIR", "the assets folder (default: found beside the program)",
       [](const std::string& v, CommandLine& c) -> std::string {
         if (v.empty()) return "--assets wants a folder";
         c.assets = v;
         return {};
       }},
      {"--level", "PACK,N", "the level the board opens: pack position 0-27, level 1-80",
       [](const std::string& v, CommandLine& c) -> std::string {
         // The pack counts from 0 and the level from 1, so "0,80" is level 80 of the first pack.
         // The limits come from constants, but the message and the help line spell them out and
         // must be changed along with them.
         long long pack = 0, number = 0;
         if (!ParsePair(v, ',', 0, kavo::level::kPackCount - 1, 1, kavo::level::kLevelsPerPack, pack, number))
           return "--level wants PACK,N with a pack position 0-27 and a level 1-80, for example 0,80 (got \"" + v +
                  "\")";
         c.level = std::make_pair(static_cast<int>(pack), static_cast<int>(number));
         return {};
       }},
      {"--services", "FILE", "knobs of the stand-in SDKs (default: assets/config/services.json)",
       [](const std::string& v, CommandLine& c) -> std::string {
         c.services = v;
         return {};
       }},
      {"--version", nullptr, "print the version and exit",
       [](const std::string&, CommandLine& c) -> std::string {
         c.version = true;
         return {};
       }},
      {"--help", nullptr, "print this help and exit (also -h)",
       [](const std::string&, CommandLine& c) -> std::string {
         // Only a flag is set, as for the version, so later arguments are still read and can still
         // leave an error.
         c.help = true;
         return {};
       }},
  };
  return options;
}

// The keys the game answers, for the help.
std::vector<std::pair<const char*, const char*>> Keys() {
  return {{"mouse", "the first touch: press, drag and let go"},
          {"Escape", "back: closes the top pop-up, else presses the screen's back button"},
          {"R", "on the board: the reset button"},
          {"H", "on the board: the hint button"},
          {"Ctrl+Z", "on the board: takes back the last landing (the block goes home, one move)"},
          {"F11", "full screen on and off"}};
}

}  // namespace

std::string Usage() {
  std::string out = "Usage: kavo-puzzle [options]\n";
  for (const Option& o : Options()) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    // Pads the left column to 24 characters: "  --safe-area x,y,w,h" has 21 and gets three spaces.
    // A longer entry gets two spaces instead, because resize would cut it.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "  ";
    out += left + o.help + "\n";
  }
  out += "Keys:\n";
  for (const auto& [key, meaning] : Keys()) {
    std::string left = std::string("  ") + key;
    // Here resize has no such guard, so a key's name must fit in 22 characters after the indent.
    left.resize(24, ' ');
    out += left + meaning + "\n";
  }
  return out;
}

// The list must not include the program's name, which would be refused as an unknown option. After
// an error the options read before it stay set, so look at `error` first. An option given twice
// keeps the last value.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (std::size_t i = 0; i < args.size() && c.error.empty(); ++i) {
    const std::string& a = args[i];
    const std::string name = a == "-h" ? "--help" : a;
    const Option* option = nullptr;
    // Only a full match counts, so "--size=450x975" is unknown; the value has to be an argument of
    // its own.
    for (const Option& o : Options())
      if (name == o.name) option = &o;
    if (!option) {
      c.error = "unknown option \"" + a + "\" (see --help)";
      break;
    }
    std::string value;
    if (option->value) {
      if (i + 1 >= args.size()) {
        c.error = a + " needs a value: " + a + " " + option->value;
        break;
      }
      // Takes the next argument whatever it looks like and steps past it: in "--data-dir
      // --headless" the folder is "--headless" and the switch is not set.
      value = args[++i];
    }
    c.error = option->read(value, c);
  }
  return c;
}

}  // namespace app
