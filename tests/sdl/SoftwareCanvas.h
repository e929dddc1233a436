/*
 * Draw clears and paints through the renderer, and At reads the result back from the surface that
 * the renderer targets. Both work on the same pixels, so At reports whatever the last Draw left
 * there.
 */
#pragma once
// A software renderer drawing into a memory surface, so tests can look at pixels.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace kavo_test {

struct Rgba {
  std::uint8_t r, g, b, a;
};

class SoftwareCanvas {
 public:
  SoftwareCanvas(int width, int height) {
    // The final 0 keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(SDL_GetError());
  }
  ~SoftwareCanvas() {
    // The renderer draws into the surface, so it goes before it.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }

  // Clears to `background`, draws the texture at its own size at (0, 0) with its blend mode.
  void Draw(SDL_Texture* texture, Rgba background) {
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    // SDL may queue render commands; the flush carries them out before At reads memory directly.
    SDL_RenderFlush(renderer_);
  }

  Rgba At(int x, int y) const {
    // The pitch counts bytes and may include padding, so the row is found before the cast to
    // 32-bit pixels.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    // ARGB8888 keeps alpha in the top byte: 0xff2060c0 gives r 0x20, g 0x60, b 0xc0, a 0xff.
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace kavo_test
