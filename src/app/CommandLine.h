#pragma once
// The program's options.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace app {

struct CommandLine {
  int width = 450;
  int height = 975;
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
  std::string error;  // set when the options could not be read
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app
