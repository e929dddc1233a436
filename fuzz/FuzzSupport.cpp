/*
 * Ends the process on a broken property and gives it one scratch folder, named by its process id,
 * which is made on demand and removed at normal exit.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace fuzz {

void Check(bool ok, std::string_view what) {
  if (ok) return;
  // The view need not end in a NUL, so its length is passed along.
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  // Abort skips exit handlers, so the scratch folder stays behind.
  std::abort();
}

void QuietLog() { engine::LogSink::SetEchoToStderr(false); }

namespace {

std::string& Dir() {
  static std::string dir;
  return dir;
}

void RemoveScratch() {
  std::error_code ec;
  if (!Dir().empty()) std::filesystem::remove_all(Dir(), ec);
}

}  // namespace

const std::string& ScratchDir() {
  if (Dir().empty()) {
    namespace fs = std::filesystem;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path d = base / ("kavo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    Dir() = d.string();
    std::atexit(RemoveScratch);
  }
  return Dir();
}

void ClearScratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzz
