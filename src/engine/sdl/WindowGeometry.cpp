#include "engine/sdl/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

namespace engine::sdl {
namespace {

bool Empty(Size s) { return s.width <= 0 || s.height <= 0; }

// The logical shape scaled by k, rounded so that neither side is lost.
Size Scaled(Size logical, double k) {
  return {std::max(1, static_cast<int>(std::lround(logical.width * k))),
          std::max(1, static_cast<int>(std::lround(logical.height * k)))};
}

// The largest scale of `logical` that fits inside `room`.
double FitScale(Size logical, Size room) {
  // Divides by the logical sides, so callers rule out an empty `logical` first.
  return std::min(static_cast<double>(room.width) / logical.width, static_cast<double>(room.height) / logical.height);
}

}  // namespace

Size FitWindow(Size logical, Size usable) {
  if (Empty(logical)) return {1, 1};
  if (Empty(usable)) return logical;
  // The frame allowance, but never more than half of a very small display.
  const Size room{usable.width, std::max(usable.height - kFrameAllowance, usable.height / 2)};
  // Rounding down keeps the window inside the room.
  const double k = FitScale(logical, room);
  return {std::clamp(static_cast<int>(std::floor(logical.width * k + 1e-9)), 1, room.width),
          std::clamp(static_cast<int>(std::floor(logical.height * k + 1e-9)), 1, room.height)};
}

Size DrawnScreen(Size logical, Size window, Size drawable) {
  if (Empty(logical) || Empty(window) || Empty(drawable)) return logical;
  const double k = FitScale(logical, drawable);
  return k > 1.0 ? Scaled(logical, k) : logical;
}

bool LiesOn(const Box& box, const Box& usable) {
  // In 64 bits: a damaged record's numbers may add up past an int.
  const auto x = static_cast<long long>(box.x), y = static_cast<long long>(box.y);
  return box.width > 0 && box.height > 0 && x >= usable.x && y >= usable.y &&
         x + box.width <= static_cast<long long>(usable.x) + usable.width &&
         y + box.height <= static_cast<long long>(usable.y) + usable.height;
}

std::optional<Box> RestoredBox(const SavedWindow& saved, Size logical, Box usable) {
  if (saved.logical != logical || !LiesOn(saved.window, usable)) return std::nullopt;
  return saved.window;
}

Box FittedBox(const Box& box, Box usable) {
  if (Empty({usable.width, usable.height}) || box.width <= 0 || box.height <= 0) return box;
  Box out = box;
  const Size room{usable.width, std::max(usable.height - kFrameAllowance, usable.height / 2)};
  if (box.width > room.width || box.height > room.height) {
    const double k = FitScale({box.width, box.height}, room);
    out.width = std::clamp(static_cast<int>(std::floor(box.width * k + 1e-9)), 1, room.width);
    out.height = std::clamp(static_cast<int>(std::floor(box.height * k + 1e-9)), 1, room.height);
  }
  const long long right = static_cast<long long>(usable.x) + usable.width - out.width;
  const long long bottom = static_cast<long long>(usable.y) + usable.height - out.height;
  out.x = static_cast<int>(std::clamp<long long>(box.x, usable.x, std::max<long long>(usable.x, right)));
  out.y = static_cast<int>(std::clamp<long long>(box.y, usable.y, std::max<long long>(usable.y, bottom)));
  return out;
}

std::string SavedWindowText(const SavedWindow& saved) {
  const nlohmann::json j{{"logical", {saved.logical.width, saved.logical.height}},
                         {"window", {saved.window.x, saved.window.y, saved.window.width, saved.window.height}},
                         {"fullscreen", saved.fullscreen}};
  return j.dump(1) + "\n";
}

std::optional<SavedWindow> ParseSavedWindow(const std::string& text) {
  const auto parsed = ParseJson(text, nullptr, JsonLimits{8, 4096});
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& j = *parsed;
  // Every number within what a window can be: a side from 1 to kLargestSide, a corner within
  // kFarthestCorner of the origin.
  auto ints = [&](const char* key, std::size_t n, const int* least, const int* most) -> std::optional<std::vector<int>> {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != n) return std::nullopt;
    std::vector<int> out;
    for (std::size_t i = 0; i < n; ++i) {
      const auto& v = (*it)[i];
      if (!HoldsWhole<int>(v)) return std::nullopt;
      const int k = v.get<int>();
      if (k < least[i] || k > most[i]) return std::nullopt;
      out.push_back(k);
    }
    return out;
  };
  const int sideLeast[] = {1, 1}, sideMost[] = {kLargestSide, kLargestSide};
  const int boxLeast[] = {-kFarthestCorner, -kFarthestCorner, 1, 1};
  const int boxMost[] = {kFarthestCorner, kFarthestCorner, kLargestSide, kLargestSide};
  const auto logical = ints("logical", 2, sideLeast, sideMost);
  const auto window = ints("window", 4, boxLeast, boxMost);
  const auto fullscreen = j.find("fullscreen");
  if (!logical || !window || fullscreen == j.end() || !fullscreen->is_boolean()) return std::nullopt;
  SavedWindow s;
  s.logical = {(*logical)[0], (*logical)[1]};
  s.window = {(*window)[0], (*window)[1], (*window)[2], (*window)[3]};
  s.fullscreen = fullscreen->get<bool>();
  return s;
}

std::optional<SavedWindow> LoadSavedWindow(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;  // the first run
  // A record is a hundred bytes; reading a little past the largest tells a file far too long.
  std::string text(4097, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  in.close();
  auto saved = ParseSavedWindow(text);
  if (saved) return saved;
  // Set aside, so the next start does not trip on it again and the next quit writes a good one.
  std::error_code ec;
  std::string aside = path + ".damaged";
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) aside = path + ".damaged-" + std::to_string(n);
  std::filesystem::rename(path, aside, ec);
  Debug::LogWarning("The saved window place in " + path + " is damaged; the window opens fitted" +
                    (ec ? " (the file could not be moved aside: " + ec.message() + ")" : ", the file is kept as " + aside));
  return std::nullopt;
}

bool StoreSavedWindow(const std::string& path, const SavedWindow& saved) {
  std::string error;
  if (!WriteFileAtomically(path, SavedWindowText(saved), error)) {
    Debug::LogWarning("The window place could not be saved to " + path + " (" + error + ")");
    return false;
  }
  return true;
}

}  // namespace engine::sdl
