#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>

#include "level/LevelNumbering.h"

namespace app {
namespace {

bool ParseInt(const std::string& s, long lo, long hi, long& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && *end == '\0';
}

}  // namespace

const char* Usage() {
  return "Usage: kavo-puzzle [options]\n"
         "  --size WxH            window size in pixels (default 450x975)\n"
         "  --headless            no window, no sound device; draws off-screen\n"
         "  --automation          read driver commands (JSON lines) on standard input\n"
         "  --data-dir DIR        where preferences and logs are kept\n"
         "  --seed N              seed of the random source\n"
         "  --fixed-dt S          seconds per driver step (default 1/60)\n"
         "  --safe-area x,y,w,h   fake a notch: the safe area in pixels, origin top-left\n"
         "  --language NAME       stands for the device language (English, French, ...)\n"
         "  --scene NAME          start in this scene\n"
         "  --assets DIR          the assets folder\n"
         "  --level PACK,N        the level the board opens: pack position 0-27, level 1-80\n"
         "  --services FILE       knobs of the stand-in SDKs (default: assets/config/services.json)\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  auto need = [&](std::size_t& i) -> const std::string* {
    if (i + 1 >= args.size()) {
      c.error = args[i] + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (std::size_t i = 0; i < args.size() && c.error.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--automation") {
      c.automation = true;
    } else if (a == "--size") {
      const std::string* v = need(i);
      if (!v) break;
      const auto x = v->find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v->substr(0, x), 64, 8192, w) || !ParseInt(v->substr(x + 1), 64, 8192, h))
        c.error = "--size wants WxH, for example 450x975";
      c.width = static_cast<int>(w);
      c.height = static_cast<int>(h);
    } else if (a == "--data-dir") {
      if (const std::string* v = need(i)) c.dataDir = *v;
    } else if (a == "--seed") {
      const std::string* v = need(i);
      long s = 0;
      if (!v) break;
      if (!ParseInt(*v, 0, 4294967295L, s)) c.error = "--seed wants a whole number";
      c.seed = static_cast<unsigned>(s);
    } else if (a == "--fixed-dt") {
      const std::string* v = need(i);
      if (!v) break;
      if (!ParseFloat(*v, c.fixedDt) || c.fixedDt <= 0 || c.fixedDt > 1) c.error = "--fixed-dt wants seconds between 0 and 1";
    } else if (a == "--safe-area") {
      const std::string* v = need(i);
      if (!v) break;
      float r[4];
      if (std::sscanf(v->c_str(), "%f,%f,%f,%f", &r[0], &r[1], &r[2], &r[3]) != 4 || r[2] <= 0 || r[3] <= 0)
        c.error = "--safe-area wants x,y,w,h";
      else
        c.safeArea = engine::Rect{r[0], r[1], r[2], r[3]};
    } else if (a == "--language") {
      if (const std::string* v = need(i)) c.language = *v;
    } else if (a == "--scene") {
      if (const std::string* v = need(i)) c.scene = *v;
    } else if (a == "--assets") {
      if (const std::string* v = need(i)) c.assets = *v;
    } else if (a == "--services") {
      if (const std::string* v = need(i)) c.services = *v;
    } else if (a == "--level") {
      if (const std::string* v = need(i)) {
        const auto comma = v->find(',');
        long pack = 0, number = 0;
        if (comma == std::string::npos || !ParseInt(v->substr(0, comma), 0, kavo::level::kPackCount - 1, pack) ||
            !ParseInt(v->substr(comma + 1), 1, kavo::level::kLevelsPerPack, number)) {
          c.error = "--level wants PACK,N with a pack position 0-27 and a level 1-80, for example 0,80";
        } else {
          c.level = std::make_pair(static_cast<int>(pack), static_cast<int>(number));
        }
      }
    } else {
      c.error = "unknown option " + a;
    }
  }
  return c;
}

}  // namespace app
