#pragma once
// Files that are appended to across runs (the log, the record of service calls) would grow
// for ever on a player's machine. Before such a file is opened for a new run, one that has
// grown past its limit is moved aside to "<path>.1" (replacing the previous old copy), so at
// most twice the limit is kept and the latest runs are always there to read.
#include <cstdint>
#include <string>

namespace engine {

inline constexpr std::uintmax_t kAppendedFileLimit = 4u << 20;

// True when the file was moved aside. Failures are logged by the caller's next write, not here:
// the log itself calls this before it has a file.
bool RotateIfLarger(const std::string& path, std::uintmax_t limit = kAppendedFileLimit);

}  // namespace engine
