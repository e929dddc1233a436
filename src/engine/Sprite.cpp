/*
 * Finds the world size of a sprite by reading the opening tag of its SVG file, and remembers the
 * result by name. Get looks in the cache first, then reads the file and lets ParseSvgSize try
 * width and height before the viewBox.
 */
#include "engine/Sprite.h"

#include <cstdlib>
#include <map>
#include <regex>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {
namespace {
std::map<std::string, SpriteInfo>& Cache() {
  static std::map<std::string, SpriteInfo> cache;
  return cache;
}

bool Attribute(const std::string& tag, const char* name, std::string& out) {
  // The leading whitespace keeps "width" from matching inside "stroke-width"; either kind of quote
  // is accepted.
  const std::regex re(std::string("\\s") + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
  std::smatch m;
  if (!std::regex_search(tag, m, re)) return false;
  out = m[1];
  return true;
}
}  // namespace

bool Sprites::ParseSvgSize(const std::string& svg, float& width, float& height) {
  const auto open = svg.find("<svg");
  if (open == std::string::npos) return false;
  const auto close = svg.find('>', open);
  const std::string tag = svg.substr(open, close == std::string::npos ? std::string::npos : close - open);
  std::string w, h, vb;
  if (Attribute(tag, "width", w) && Attribute(tag, "height", h)) {
    // Percentages say nothing about the size; fall through to the viewBox.
    if (w.find('%') == std::string::npos && h.find('%') == std::string::npos) {
      // strtof stops at the first character that is no number, so "64px" gives 64. Text without a
      // number gives 0 and leads on to the viewBox.
      width = std::strtof(w.c_str(), nullptr);
      height = std::strtof(h.c_str(), nullptr);
      if (width > 0 && height > 0) return true;
    }
  }
  if (Attribute(tag, "viewBox", vb)) {
    float v[4] = {0, 0, 0, 0};
    const char* p = vb.c_str();
    for (float& x : v) {
      char* end = nullptr;
      // "0 0 200 100" gives width 200 and height 100. Where no number is left, strtof returns 0
      // without advancing, so a short list fails the size check below.
      x = std::strtof(p, &end);
      p = end;
      while (*p == ',' || *p == ' ') ++p;
    }
    width = v[2];
    height = v[3];
    return width > 0 && height > 0;
  }
  return false;
}

const SpriteInfo& Sprites::Get(const std::string& name) {
  auto& cache = Cache();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  SpriteInfo info;
  info.name = name;
  if (auto text = Assets::ReadText("art/" + name + ".svg")) {
    float w = 0, h = 0;
    if (ParseSvgSize(*text, w, h)) {
      info.width = w / kPixelsPerUnit;
      info.height = h / kPixelsPerUnit;
      info.found = true;
    } else {
      Debug::LogError("Sprite '" + name + "' has no readable size");
    }
  }
  // Failures are cached too, with found false and size 1 by 1, so a missing file is not looked up
  // on every call. References into a std::map survive later insertions but not ClearCache.
  return cache.emplace(name, info).first->second;
}

void Sprites::ClearCache() { Cache().clear(); }

}  // namespace engine
