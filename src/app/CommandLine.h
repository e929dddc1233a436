#pragma once
// The program's options: one table names each option, its value and its line of help, so the
// help lists every option the parser takes. A malformed value or an unknown option leaves a
// one-line reason in `error` (the program then exits with status 2).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace app {

struct CommandLine {
  int width = 450;   // the logical screen the layout uses; the window is scaled to fit the display
  int height = 975;
  bool fullscreen = false;
  bool headless = false;
  bool automation = false;
  std::string dataDir;
  std::optional<unsigned> seed;
  float fixedDt = 1.f / 60.f;
  std::optional<engine::Rect> safeArea;  // pixels, origin top-left as given
  std::string language;
  std::string scene;
  std::string assets;
  std::optional<std::pair<int, int>> level;  // pack position, level number 1-80
  std::string services;                      // knobs file of the stand-in SDKs
  bool help = false;
  bool version = false;
  std::string error;  // set when the options could not be read
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
