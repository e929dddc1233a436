#include "engine/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

#ifndef KAVO_DEFAULT_ASSET_DIR
#define KAVO_DEFAULT_ASSET_DIR "assets"
#endif

namespace engine {
namespace {
std::string& RootRef() {
  static std::string root;
  return root;
}
}  // namespace

const std::string& Assets::Root() {
  auto& root = RootRef();
  if (root.empty()) {
    if (const char* env = std::getenv("KAVO_ASSETS"); env && *env) {
      root = env;
    } else if (std::filesystem::is_directory("assets/art")) {
      root = "assets";
    } else {
      root = KAVO_DEFAULT_ASSET_DIR;
    }
  }
  return root;
}

void Assets::SetRoot(const std::string& dir) { RootRef() = dir; }

bool Assets::Exists(const std::string& relative) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Path(relative), ec);
}

std::optional<std::string> Assets::ReadText(const std::string& relative) {
  std::ifstream in(Path(relative), std::ios::binary);
  if (!in) {
    Debug::LogError("Asset not found: " + Path(relative));
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace engine
