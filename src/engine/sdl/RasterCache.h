#pragma once
// Finished sprite rasters kept on disk between runs. A full-screen background takes tens of
// milliseconds to rasterise at phone resolution and a few to read back, so the SVG cache asks
// here before drawing a large sprite and hands its result over after. An entry is keyed by a
// SHA-256 of the SVG file's bytes (with the rasteriser's versions) and by the raster size, and
// its header repeats both: an edited file, another size, a library upgrade or a damaged entry
// simply misses. The pixels carry a checksum: an entry garbled on disk is dropped when read.
// Entries are written on a worker thread, whole under a temporary name and then renamed into
// place, and the least recently used go once the folder holds more than its budget. Part files
// that killed runs left are swept when a cache opens its folder.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>

namespace engine::sdl {

class RasterCache {
 public:
  // Smaller rasters are quicker to draw again than to read.
  static constexpr int kMinPixels = 256 * 256;

  explicit RasterCache(std::string folder, std::size_t budgetBytes = std::size_t{96} << 20);
  ~RasterCache();  // finishes the writes under way
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // The stored raster of the SVG file at `svgPath`, as that file is now, at width x height:
  // a straight-alpha ARGB8888 surface the caller frees, or nullptr.
  SDL_Surface* Load(const std::string& svgPath, int width, int height);
  // Load made into a texture the way the SVG cache makes its own (alpha-blended), or nullptr.
  SDL_Texture* LoadTexture(SDL_Renderer* renderer, const std::string& svgPath, int width, int height);
  // Takes over a straight-alpha ARGB8888 raster of the SVG file at `svgPath` and keeps it: it
  // is written on a worker thread, so drawing never waits for the disk, then freed. A raster too
  // small to be worth it is freed at once. Failures are logged once and otherwise ignored: the
  // cache only saves time.
  void Keep(const std::string& svgPath, SDL_Surface* raster);
  // Waits until everything handed to Keep has been written.
  void Flush();

  const std::string& folder() const { return folder_; }

  // The game's cache, in the "rasters" folder of the cache folder (Application::CachePath).
  static RasterCache& Shared();

 private:
  void Write(const std::string& svgPath, const SDL_Surface* raster);
  void SweepLeftovers();
  void Work();

  std::string folder_;
  std::size_t budget_;
  bool failureLogged_ = false;

  struct Pending;
  std::unique_ptr<Pending> pending_;
};

}  // namespace engine::sdl
