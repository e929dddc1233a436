#pragma once
// SVG sprites rasterised by librsvg at the size they are drawn, kept as textures. A sprite
// that stays put is rasterised at exactly its drawn size, so it is copied rather than scaled;
// one whose size is in motion asks for a stepped size and is scaled while it moves. Turned
// sprites get rasters of their own, resampled from the upright one.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine::sdl {

struct SvgRaster {
  SDL_Texture* texture = nullptr;  // owned by the cache; valid until the next Trim
  int width = 0;                   // the texture's own size
  int height = 0;
  bool opaque = false;             // every pixel fully opaque: may be drawn without blending
  std::uint64_t id = 0;            // names this rasterisation; never given to another
  int spriteWidth = 0;             // the sprite's own size in it, unturned (a turned
  int spriteHeight = 0;            // raster is the box around it)
  SDL_Rect core{};                 // a large rectangle of fully opaque pixels in it (a card
                                   // with rounded corners: all but the corners), or empty
};

class SvgCache {
 public:
  SvgCache(SDL_Renderer* renderer, std::string artDir);
  ~SvgCache();
  SvgCache(const SvgCache&) = delete;
  SvgCache& operator=(const SvgCache&) = delete;

  // The sprite `name` (file artDir/name.svg) rasterised to width x height pixels, or no
  // texture (logged once per name) when the file is missing or unreadable. `stepped` rounds
  // the size up to a step, so that a tweened size rasterises a handful of times rather than
  // every frame; the raster is then a little larger than asked and is drawn scaled.
  SvgRaster Get(const std::string& name, int width, int height, bool stepped = false);
  // The same sprite turned `degrees` clockwise on the screen about its centre (kept to an
  // eighth of a degree), in the smallest raster that holds it: turned art is then copied as
  // upright art is, not drawn as textured triangles.
  SvgRaster GetTurned(const std::string& name, int width, int height, float degrees, bool stepped = false);

  // For art whose size is in motion: a raster of the sprite at this turn already made at a size
  // from a step under the asked one to twice it, drawn scaled, or else GetTurned's stepped one.
  // A star shrinking onto its place or a button growing in then rasterises once or twice
  // instead of at every step it passes. Art under 64 x 64 pixels always gets its step.
  SvgRaster GetNear(const std::string& name, int width, int height, float degrees);

  // Marks a raster got earlier as used, as Get would; false when it has been dropped since.
  bool Keep(const SvgRaster& raster);

  // Drops textures not used since the previous call (call once per frame); a stepped one is
  // kept for 30 calls unused, as tweens out of step come back to the same few steps.
  void Trim();
  // Number of cached rasterisations, and of rasterisations made so far, for tests and the
  // debug overlay.
  std::size_t CacheSize() const;
  std::uint64_t Rasterisations() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
