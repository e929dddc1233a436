#pragma once
// Loops over ARGB8888 pixels for what SDL's software renderer does slowly: a plain colour
// blended over a rectangle, and art copied tinted or faded (both take SDL's generic C blitter,
// with divisions per channel and pixel). They work on four pixels at once (SSE2 where there is
// one) and give exactly the pixels SDL's own blitters give.
#include <SDL.h>

namespace engine::sdl {

// `color` blended over `area` of `dst` (within its bounds; its clip is not looked at), as SDL_RenderFillRect with
// SDL_BLENDMODE_BLEND does on a software target.
void BlendFill(SDL_Surface* dst, const SDL_Rect& area, SDL_Color color);

// The straight-alpha pixels `from` of `src` copied with their top-left at (`x`, `y`) of `dst`,
// only within `clip` and the surface, each channel multiplied by `mod`, blended or not: as
// SDL_RenderCopy of a texture with that colour and alpha modulation does on a software target.
void CopyModulated(SDL_Surface* dst, int x, int y, const SDL_Rect& clip, const SDL_Surface* src, const SDL_Rect& from,
                   SDL_Color mod, bool blend);

}  // namespace engine::sdl
