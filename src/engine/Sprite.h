#pragma once
// A sprite is an SVG file of assets/art, named without its extension. Its size in world
// units is its SVG size in pixels divided by 100 (pixels per unit), read once from the file.
#include <string>

namespace engine {

struct SpriteInfo {
  std::string name;
  float width = 1;   // world units at scale 1
  float height = 1;
  bool found = false;
};

class Sprites {
 public:
  static constexpr float kPixelsPerUnit = 100;
  static const SpriteInfo& Get(const std::string& name);
  // Reads width/height (or the viewBox) of an SVG document's root element.
  static bool ParseSvgSize(const std::string& svg, float& width, float& height);
  static void ClearCache();
};

}  // namespace engine
