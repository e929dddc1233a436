/*
 * Moves a file aside once its size exceeds the limit; a failing size query, as for a missing file,
 * changes nothing and returns false.
 */
#include "engine/FileRotation.h"

#include <filesystem>
#include <system_error>

namespace engine {

bool RotateIfLarger(const std::string& path, std::uintmax_t limit) {
  if (path.empty()) return false;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size <= limit) return false;
  std::filesystem::rename(path, path + ".1", ec);  // rename replaces an older copy
  return !ec;
}

}  // namespace engine
