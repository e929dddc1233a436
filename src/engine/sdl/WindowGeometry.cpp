/*
 * Works out the size of the desktop window and of the drawn screen, and keeps the window's last
 * place in a small JSON file. The sizing functions depend only on their arguments; the last two
 * functions touch the disk. StoreSavedWindow writes what SavedWindowText builds, and
 * LoadSavedWindow passes the file through ParseSavedWindow, which accepts a whole record or
 * nothing. A parsed record still has to pass RestoredBox, which checks it against the current
 * logical screen and display.
 */
#include "engine/sdl/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"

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
  // A screen that fits is returned as it is, so the window is never enlarged to fill the display.
  if (logical.width <= room.width && logical.height <= room.height) return logical;
  // Rounding down keeps the window inside the room.
  const double k = FitScale(logical, room);
  // For 400x800 on a usable 1000x700 the room is 1000x652, k is 0.815 and the window 326x652. The
  // 1e-9 stops a product that lands just under a whole number from losing a pixel to floor.
  return {std::clamp(static_cast<int>(std::floor(logical.width * k + 1e-9)), 1, room.width),
          std::clamp(static_cast<int>(std::floor(logical.height * k + 1e-9)), 1, room.height)};
}

Size DrawnScreen(Size logical, Size window, Size drawable) {
  if (Empty(logical) || Empty(window) || Empty(drawable)) return logical;
  // Pixels per window unit; the smaller axis counts if the two differ.
  const double density = std::min(static_cast<double>(drawable.width) / window.width,
                                  static_cast<double>(drawable.height) / window.height);
  if (density <= 1.0) return logical;
  // Capped at the density: 400x800 in a 326x652 window with 652x1304 pixels gives k = 1.63, but in
  // an 800x1600 window with twice the pixels the fit of 4 is cut to 2.
  const double k = std::min(FitScale(logical, drawable), density);
  return k > 1.0 ? Scaled(logical, k) : logical;
}

std::optional<Box> RestoredBox(const SavedWindow& saved, Size logical, Box usable) {
  if (saved.logical != logical) return std::nullopt;
  const Box& w = saved.window;
  if (w.width <= 0 || w.height <= 0) return std::nullopt;
  // Touching an edge still counts as inside. The saved fullscreen flag plays no part here.
  const bool inside = w.x >= usable.x && w.y >= usable.y && w.x + w.width <= usable.x + usable.width &&
                      w.y + w.height <= usable.y + usable.height;
  if (!inside) return std::nullopt;
  return w;
}

std::string SavedWindowText(const SavedWindow& saved) {
  const nlohmann::json j{{"logical", {saved.logical.width, saved.logical.height}},
                         {"window", {saved.window.x, saved.window.y, saved.window.width, saved.window.height}},
                         {"fullscreen", saved.fullscreen}};
  return j.dump(1) + "\n";
}

std::optional<SavedWindow> ParseSavedWindow(const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next check.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // Finds an array of exactly n integers, or null. The pointer refers into `j` and is valid only
  // while `j` lives.
  auto ints = [&](const char* key, std::size_t n) -> const nlohmann::json* {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != n) return nullptr;
    for (const auto& v : *it)
      if (!v.is_number_integer()) return nullptr;
    return &*it;
  };
  const nlohmann::json* logical = ints("logical", 2);
  const nlohmann::json* window = ints("window", 4);
  const auto fullscreen = j.find("fullscreen");
  if (!logical || !window || fullscreen == j.end() || !fullscreen->is_boolean()) return std::nullopt;
  SavedWindow s;
  s.logical = {(*logical)[0].get<int>(), (*logical)[1].get<int>()};
  s.window = {(*window)[0].get<int>(), (*window)[1].get<int>(), (*window)[2].get<int>(), (*window)[3].get<int>()};
  s.fullscreen = fullscreen->get<bool>();
  // Only sizes must be positive; x and y may be negative.
  if (Empty(s.logical) || s.window.width <= 0 || s.window.height <= 0) return std::nullopt;
  return s;
}

std::optional<SavedWindow> LoadSavedWindow(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;  // the first run
  std::ostringstream text;
  text << in.rdbuf();
  auto saved = ParseSavedWindow(text.str());
  if (!saved) Debug::LogWarning("The saved window place in " + path + " is damaged; the window opens fitted");
  return saved;
}

bool StoreSavedWindow(const std::string& path, const SavedWindow& saved) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << SavedWindowText(saved);
    // Flushing first brings buffered write errors out before the stream is tested. The enclosing
    // block then closes the file ahead of the rename.
    out.flush();
    if (!out) {
      Debug::LogWarning("The window place could not be saved to " + path);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    Debug::LogWarning("The window place could not be saved to " + path + ": " + ec.message());
    // The message was logged first because this call overwrites `ec`; a failed removal is ignored.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine::sdl
