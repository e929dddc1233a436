// Our pixel loops give, pixel for pixel, what SDL's software renderer gives for the same
// tinted copy or blended fill: the screens keep their look to the last bit when they move to
// the quick loops.
#include "engine/sdl/PixelLoops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SoftwareCanvas.h"

namespace {

using kavo_test::SoftwareCanvas;

constexpr int kW = 37, kH = 9;  // not a whole number of vector steps

// Every kind of pixel: all alphas, channels that run against each other.
std::uint32_t Art(int x, int y) {
  const std::uint32_t a = static_cast<std::uint32_t>((x * 7 + y * 31) % 256);
  const std::uint32_t r = static_cast<std::uint32_t>((x * 53 + y * 11) % 256);
  const std::uint32_t g = static_cast<std::uint32_t>((x * 19 + y * 97) % 256);
  const std::uint32_t b = static_cast<std::uint32_t>((255 - x * 5 - y * 3) & 0xFF);
  return a << 24 | r << 16 | g << 8 | b;
}
std::uint32_t Under(int x, int y) {
  return static_cast<std::uint32_t>((y * 41 + x) % 256) << 24 | static_cast<std::uint32_t>(x * 9 % 256) << 16 |
         static_cast<std::uint32_t>((x + y) * 13 % 256) << 8 | static_cast<std::uint32_t>(y * 29 % 256);
}

void PaintUnder(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = Under(x, y);
}

std::vector<std::uint32_t> PixelsOf(const SDL_Surface* s) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      out.push_back(reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x]);
  return out;
}

struct Case {
  SDL_Color mod;
  bool blend;
};

const Case kCases[] = {
    {{255, 255, 255, 77}, true},    // a fade
    {{200, 40, 120, 255}, true},    // a tint
    {{13, 250, 96, 141}, true},     // both
    {{255, 255, 255, 0}, true},     // faded out
    {{90, 180, 255, 255}, false},   // tinted opaque art
    {{255, 255, 255, 128}, false},  // copied with a lowered alpha
};

TEST(PixelLoops, TintedAndFadedCopiesMatchSdlsOwnToTheBit) {
  SoftwareCanvas sdl(kW + 6, kH + 4), ours(kW + 6, kH + 4);
  SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(art, nullptr);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(art->pixels) + y * art->pitch)[x] = Art(x, y);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl.renderer(), art);
  ASSERT_NE(texture, nullptr);
  // Part of the art, placed off the origin and cut by a clip, as a damaged area cuts a draw.
  const SDL_Rect from{2, 1, kW - 3, kH - 1}, clip{4, 2, kW - 2, kH};
  const int x = 3, y = 2;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mod " << int(c.mod.r) << "," << int(c.mod.g) << "," << int(c.mod.b) << ","
                                    << int(c.mod.a) << (c.blend ? " blended" : " copied"));
    PaintUnder(sdl.surface());
    PaintUnder(ours.surface());
    SDL_SetTextureBlendMode(texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(texture, c.mod.a);
    SDL_RenderSetClipRect(sdl.renderer(), &clip);
    const SDL_Rect dst{x, y, from.w, from.h};
    SDL_RenderCopy(sdl.renderer(), texture, &from, &dst);
    SDL_RenderFlush(sdl.renderer());
    engine::sdl::CopyModulated(ours.surface(), x, y, clip, art, from, c.mod, c.blend);
    EXPECT_EQ(PixelsOf(ours.surface()), PixelsOf(sdl.surface()));
  }
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(art);
}

TEST(PixelLoops, BlendedFillsMatchSdlsOwnToTheBit) {
  SoftwareCanvas sdl(kW, kH), ours(kW, kH);
  const SDL_Color colours[] = {{5, 4, 26, 153}, {255, 255, 255, 1}, {0, 0, 0, 254}, {200, 100, 50, 128}};
  const SDL_Rect area{1, 2, kW - 5, kH - 3};
  for (const SDL_Color& c : colours) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    PaintUnder(sdl.surface());
    PaintUnder(ours.surface());
    SDL_SetRenderDrawBlendMode(sdl.renderer(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl.renderer(), c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(sdl.renderer(), &area);
    SDL_RenderFlush(sdl.renderer());
    engine::sdl::BlendFill(ours.surface(), area, c);
    EXPECT_EQ(PixelsOf(ours.surface()), PixelsOf(sdl.surface()));
  }
}

}  // namespace
