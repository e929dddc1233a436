/*
 * Finds the assets folder on first use, keeps it in one shared string, and resolves each relative
 * name against it for checks and reads. An empty string means that no folder is chosen yet, so
 * SetRoot must come before the first read to avoid the search.
 */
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

// An installed program keeps its assets in ../share/kavo-puzzle beside its bin/ folder, wherever
// the prefix is.
std::string BesideProgram() {
  std::error_code ec;
  // The link names the running executable: /usr/bin/game leads to /usr/share/kavo-puzzle.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = self.parent_path().parent_path() / "share" / "kavo-puzzle";
  // The art folder must be there as well, so an unrelated folder is not taken.
  return std::filesystem::is_directory(dir / "art", ec) ? dir.string() : std::string();
}

}  // namespace

const std::string& Assets::Root() {
  auto& root = RootRef();
  if (root.empty()) {
    const char* how = "";
    // An empty variable counts as unset.
    if (const char* env = std::getenv("KAVO_ASSETS"); env && *env) {
      root = env;
      how = "KAVO_ASSETS";
    } else if (std::filesystem::is_directory("assets/art")) {
      root = "assets";
      how = "the working folder";
    } else if (std::string installed = BesideProgram(); !installed.empty()) {
      root = installed;
      how = "beside the program";
    } else {
      root = KAVO_DEFAULT_ASSET_DIR;
      how = "the source tree it was built from";
    }
    Debug::Log("Assets from " + root + " (" + how + ")");
  }
  return root;
}

void Assets::SetRoot(const std::string& dir) { RootRef() = dir; }

bool Assets::Exists(const std::string& relative) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Path(relative), ec);
}

std::optional<std::string> Assets::ReadText(const std::string& relative) {
  // Binary mode keeps the bytes exactly as stored.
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
