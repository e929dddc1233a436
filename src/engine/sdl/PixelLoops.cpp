/*
 * Both entry points clip their target rectangle to the surface, lay out per-channel factors in the
 * order blue, green, red, alpha, and then walk the rows. In a row the SSE2 loop takes groups of
 * four pixels and a scalar helper finishes the rest, or the whole row where there is no SSE2. A
 * change to the arithmetic must therefore go into both forms, or the last pixels of a row will
 * differ from their neighbours. Each product is rounded down by its own Div255, so merging or
 * reordering the steps changes results. Surfaces must hold 32-bit ARGB pixels, since rows are
 * addressed as 32-bit words.
 */
#include "engine/sdl/PixelLoops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl {
namespace {

// x / 255 for x up to 255 * 255, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Within the surface. Its own clip is SDL's business: the renderer sets it lazily.
bool Within(const SDL_Surface* s, const SDL_Rect& area, SDL_Rect& r) {
  const SDL_Rect all{0, 0, s->w, s->h};
  // False for an empty overlap, including an area of zero width or height; callers then draw
  // nothing.
  return SDL_IntersectRect(&area, &all, &r) == SDL_TRUE;
}

std::uint32_t* Row(SDL_Surface* s, int x, int y) {
  // The pitch counts bytes and may exceed the width times four, so y steps in bytes before the
  // cast and x in pixels after it.
  return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
}
const std::uint32_t* Row(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch) + x;
}

// One pixel of each loop; the vector loops below give the same, four pixels at a time.
std::uint32_t Fill1(std::uint32_t d, std::uint32_t keep, const std::uint32_t c[4]) {
  // c is already multiplied by its alpha, so no channel sum passes 255 or carries into the next.
  // Colour 200 at alpha 128 gives c = 100 and keep = 127; over 50 that is 100 + 24 = 124.
  return (Div255(keep * (d >> 24)) + c[3]) << 24 | (Div255(keep * ((d >> 16) & 0xFF)) + c[2]) << 16 |
         (Div255(keep * ((d >> 8) & 0xFF)) + c[1]) << 8 | (Div255(keep * (d & 0xFF)) + c[0]);
}
std::uint32_t Modulate1(std::uint32_t p, const std::uint32_t m[4]) {
  return Div255((p >> 24) * m[3]) << 24 | Div255(((p >> 16) & 0xFF) * m[2]) << 16 |
         Div255(((p >> 8) & 0xFF) * m[1]) << 8 | Div255((p & 0xFF) * m[0]);
}
std::uint32_t Blend1(std::uint32_t p, std::uint32_t d, const std::uint32_t m[4]) {
  // The pixel's alpha is scaled by the modulation first, and the result weighs both the tinted
  // colour and what stays of the destination.
  const std::uint32_t a = Div255((p >> 24) * m[3]), keep = 255 - a;
  const std::uint32_t r = Div255(Div255(((p >> 16) & 0xFF) * m[2]) * a);
  const std::uint32_t g = Div255(Div255(((p >> 8) & 0xFF) * m[1]) * a);
  const std::uint32_t b = Div255(Div255((p & 0xFF) * m[0]) * a);
  return (a + Div255(keep * (d >> 24))) << 24 | (r + Div255(keep * ((d >> 16) & 0xFF))) << 16 |
         (g + Div255(keep * ((d >> 8) & 0xFF))) << 8 | (b + Div255(keep * (d & 0xFF)));
}

#if defined(__SSE2__)
// Two pixels as eight 16-bit channels, blue first.
inline __m128i Div255(__m128i x) {
  // Products reach 65025 and the sum here 65280, which still fits an unsigned 16-bit lane; the
  // shifts must be logical, because such values look negative as signed.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
inline __m128i Alphas(__m128i x) {
  // Copies lanes 3 and 7, the two alphas, over all four lanes of their own pixel.
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

}  // namespace

void BlendFill(SDL_Surface* dst, const SDL_Rect& area, SDL_Color color) {
  SDL_Rect r{};
  if (!Within(dst, area, r)) return;
  const std::uint32_t a = color.a, keep = 255 - a;
  const std::uint32_t c[4] = {Div255(color.b * a), Div255(color.g * a), Div255(color.r * a), a};
  for (int y = r.y; y < r.y + r.h; ++y) {
    std::uint32_t* row = Row(dst, r.x, y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i cc = _mm_setr_epi16(static_cast<short>(c[0]), static_cast<short>(c[1]), static_cast<short>(c[2]),
                                      static_cast<short>(c[3]), static_cast<short>(c[0]), static_cast<short>(c[1]),
                                      static_cast<short>(c[2]), static_cast<short>(c[3]));
    for (; x + 4 <= r.w; x += 4) {
      // Unaligned load and store, as r.x may start the row at any pixel.
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i lo = _mm_add_epi16(cc, Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k)));
      const __m128i hi = _mm_add_epi16(cc, Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < r.w; ++x) row[x] = Fill1(row[x], keep, c);
  }
}

void CopyModulated(SDL_Surface* dst, int x, int y, const SDL_Rect& clip, const SDL_Surface* src, const SDL_Rect& from,
                   SDL_Color mod, bool blend) {
  const SDL_Rect whole{x, y, from.w, from.h};
  SDL_Rect clipped{}, r{};
  if (!SDL_IntersectRect(&whole, &clip, &clipped) || !Within(dst, clipped, r)) return;
  // What clipping cut off the left or top is skipped in the source too: with x = -10 and r.x = 0,
  // reading starts at from.x + 10.
  const int sx = from.x + r.x - x, sy = from.y + r.y - y;
  // Only the visible part has to lie inside the source; if it does not, nothing at all is copied.
  if (sx < 0 || sy < 0 || sx + r.w > src->w || sy + r.h > src->h) return;
  const std::uint32_t m[4] = {mod.b, mod.g, mod.r, mod.a};
  for (int row = 0; row < r.h; ++row) {
    const std::uint32_t* in = Row(src, sx, sy + row);
    std::uint32_t* out = Row(dst, r.x, r.y + row);
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mm = _mm_setr_epi16(static_cast<short>(m[0]), static_cast<short>(m[1]), static_cast<short>(m[2]),
                                      static_cast<short>(m[3]), static_cast<short>(m[0]), static_cast<short>(m[1]),
                                      static_cast<short>(m[2]), static_cast<short>(m[3]));
    // Selects the alpha lanes. Without it the alpha would be multiplied by itself, 128 becoming
    // 64.
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i full = _mm_set1_epi16(255);
    auto blendHalf = [&](__m128i s, __m128i d) {
      const __m128i sm = Div255(_mm_mullo_epi16(s, mm));  // modulated, alpha included
      const __m128i a = Alphas(sm);
      // Colours premultiplied by the alpha, the alpha itself kept.
      const __m128i p = _mm_or_si128(_mm_andnot_si128(alphaLanes, Div255(_mm_mullo_epi16(sm, a))),
                                     _mm_and_si128(alphaLanes, sm));
      return _mm_add_epi16(p, Div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
    };
    for (; i + 4 <= r.w; i += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      __m128i lo, hi;
      if (blend) {
        // The destination is read only when blending; a plain copy replaces it, alpha included.
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        lo = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        hi = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
      } else {
        lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), mm));
        hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), mm));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < r.w; ++i) out[i] = blend ? Blend1(in[i], out[i], m) : Modulate1(in[i], m);
  }
}

}  // namespace engine::sdl
