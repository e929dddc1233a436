#pragma once
// SVG sprites rasterised by librsvg at the size they are drawn, kept as textures.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>

namespace engine::sdl {

class SvgCache {
 public:
  SvgCache(SDL_Renderer* renderer, std::string artDir);
  ~SvgCache();
  SvgCache(const SvgCache&) = delete;
  SvgCache& operator=(const SvgCache&) = delete;

  // The sprite `name` (file artDir/name.svg) rasterised to width x height pixels, or nullptr
  // (logged once per name) when the file is missing or unreadable. Sizes are rounded up to
  // a step so that a tweened scale does not rasterise every frame.
  SDL_Texture* Get(const std::string& name, int width, int height);

  // Drops textures not used since the previous call (call once per frame).
  void Trim();
  // Number of cached rasterisations, for tests and the debug overlay.
  std::size_t CacheSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
