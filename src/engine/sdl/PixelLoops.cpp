#include "engine/sdl/PixelLoops.h"

#include <algorithm>
#include <cstdint>

namespace engine::sdl {
namespace {

// x / 255 for x up to 255 * 255, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Within the surface. Its own clip is SDL's business: the renderer sets it lazily.
bool Within(const SDL_Surface* s, const SDL_Rect& area, SDL_Rect& r) {
  const SDL_Rect all{0, 0, s->w, s->h};
  return SDL_IntersectRect(&area, &all, &r) == SDL_TRUE;
}

}  // namespace

void BlendFill(SDL_Surface* dst, const SDL_Rect& area, SDL_Color color) {
  SDL_Rect r{};
  if (!Within(dst, area, r)) return;
  const std::uint32_t a = color.a, keep = 255 - a;
  const std::uint32_t cr = Div255(color.r * a), cg = Div255(color.g * a), cb = Div255(color.b * a);
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch) + r.x;
    for (int x = 0; x < r.w; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t pa = Div255(keep * (p >> 24)) + a;
      const std::uint32_t pr = Div255(keep * ((p >> 16) & 0xFF)) + cr;
      const std::uint32_t pg = Div255(keep * ((p >> 8) & 0xFF)) + cg;
      const std::uint32_t pb = Div255(keep * (p & 0xFF)) + cb;
      row[x] = pa << 24 | pr << 16 | pg << 8 | pb;
    }
  }
}

void CopyModulated(SDL_Surface* dst, int x, int y, const SDL_Rect& clip, const SDL_Surface* src, const SDL_Rect& from,
                   SDL_Color mod, bool blend) {
  const SDL_Rect whole{x, y, from.w, from.h};
  SDL_Rect clipped{}, r{};
  if (!SDL_IntersectRect(&whole, &clip, &clipped) || !Within(dst, clipped, r)) return;
  const int sx = from.x + r.x - x, sy = from.y + r.y - y;
  if (sx < 0 || sy < 0 || sx + r.w > src->w || sy + r.h > src->h) return;
  const std::uint32_t mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
  for (int y = 0; y < r.h; ++y) {
    const auto* in =
        reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(src->pixels) + (sy + y) * src->pitch) + sx;
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(dst->pixels) + (r.y + y) * dst->pitch) + r.x;
    if (!blend) {
      for (int x = 0; x < r.w; ++x) {
        const std::uint32_t p = in[x];
        out[x] = Div255((p >> 24) * ma) << 24 | Div255(((p >> 16) & 0xFF) * mr) << 16 |
                 Div255(((p >> 8) & 0xFF) * mg) << 8 | Div255((p & 0xFF) * mb);
      }
      continue;
    }
    for (int x = 0; x < r.w; ++x) {
      const std::uint32_t p = in[x], d = out[x];
      const std::uint32_t a = Div255((p >> 24) * ma), keep = 255 - a;
      const std::uint32_t sr = Div255(Div255(((p >> 16) & 0xFF) * mr) * a);
      const std::uint32_t sg = Div255(Div255(((p >> 8) & 0xFF) * mg) * a);
      const std::uint32_t sb = Div255(Div255((p & 0xFF) * mb) * a);
      out[x] = (a + Div255(keep * (d >> 24))) << 24 | (sr + Div255(keep * ((d >> 16) & 0xFF))) << 16 |
               (sg + Div255(keep * ((d >> 8) & 0xFF))) << 8 | (sb + Div255(keep * (d & 0xFF)));
    }
  }
}

}  // namespace engine::sdl
