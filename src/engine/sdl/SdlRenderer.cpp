/*
 * Turns the scene and its canvases into a flat list of draws each frame, and paints just the parts
 * of the screen where that list differs from the last one. Draw runs the steps in order: Build
 * fills items_ and vertices_, Damage compares them with previous_, TakeInUncuttable widens the
 * areas, and Paint issues the draws that touch each area. Textures come from the font and sprite
 * caches and are identified by content keys, so a remade texture still counts as the same draw.
 * Memos carry per-component state from frame to frame, such as how long a size has held still.
 */
#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/PixelLoops.h"
#include "engine/sdl/SvgCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawAhead.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdl {
namespace {

// Frames a drawn size must hold before its art is rasterised at exactly that size.
constexpr int kSettleFrames = 4;
// Frames a subtree drawn ahead keeps what was made for it once it shows.
constexpr int kAheadShownFrames = 60;
// Painting one more rectangle costs about as much as blending this many pixels; two damaged
// rectangles are painted as one when that wastes fewer pixels than this.
constexpr std::int64_t kAreaSlack = 4096;
// Upper bound on separately painted rectangles. Each area costs Paint a walk over the whole draw
// list, so beyond this number Damage joins the pair whose union adds the fewest pixels, even where
// that wastes more than kAreaSlack.
constexpr std::size_t kMaxAreas = 48;
// Pixels painted again under the changes of a frame, by draws that had not changed, that make
// a backdrop worth its making: about what one full-screen blend costs at phone size.
constexpr std::int64_t kBackdropWorth = 48 * 1024;

// Clamps before scaling, so colours pushed outside 0..1 by tinting cannot wrap around in a byte.
// Halves round up: 0.5 gives 127.5 and so 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(Color c) {
  if (c == Color::white()) return {255, 255, 255, 255};  // most art is drawn untinted
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Every enabled component of type T, found by its category bit, in component order.
template <class T, class F>
void EachOf(const GameObject* g, F&& f) {
  // The category test on the object skips the component walk for objects without such a component.
  // The cast relies on T's category bit being set on nothing but a T, so a new component type must
  // not reuse a bit.
  if (!g->HasCategory(T::kCategory)) return;
  for (const auto& c : g->components())
    if ((c->Category() & T::kCategory) && static_cast<const T*>(c.get())->enabled) f(*static_cast<const T*>(c.get()));
}

// Distance between corners rather than a difference of coordinates, so it also gives the side of a
// turned rectangle. It is at least 1, so that no raster of zero size is asked for: 99.6 gives 100
// and 0.2 gives 1.
int PixelLength(Vector2 a, Vector2 b) {
  return std::max(1, static_cast<int>(std::lround(Vector2::Distance(a, b))));
}

// A point on the border of rect r seen from its centre at angle a (radians, 0 = right, ccw).
Vector2 BorderPoint(const Rect& r, float a) {
  // Finds how far the ray from the centre runs to a vertical side (tx) and to a horizontal one
  // (ty); the nearer is where it leaves the rectangle. For 200 by 100 at 45 degrees tx is about
  // 141 and ty about 71, so the point lies 50 right of and 50 above the centre, on the top side. A
  // ray parallel to a pair of sides gets 1e30 for them, which avoids dividing by zero and loses
  // the minimum.
  const Vector2 c = r.center();
  const float dx = std::cos(a), dy = std::sin(a);
  const float hx = r.width / 2, hy = r.height / 2;
  const float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
  const float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
  const float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

// Relies on the anchors being numbered row by row, three to a row, starting from the upper left.
// Value 5 gives column 2 and row 1: aligned right, fx 1 and fy 0.5. The caller uses fx and fy as
// the share of the free space left of and below the text.
void HAlignOf(TextAnchor a, HAlign& h, float& fx, float& fy) {
  const int i = static_cast<int>(a);
  const int col = i % 3, row = i / 3;
  h = col == 0 ? HAlign::Left : col == 1 ? HAlign::Center : HAlign::Right;
  fx = col * 0.5f;
  fy = 1.f - row * 0.5f;  // upper rows hang from the top
}

// Corners lower-left, upper-left, upper-right, lower-right of an unturned, unmirrored
// rectangle on screen (y down).
bool Upright(const Vector2 px[4]) {
  // Allows a thousandth of a pixel for float noise from the matrices. The strict comparisons at
  // the end also turn down mirrored rectangles and those without width or height. Quad makes its
  // own test with exact equality, so a rectangle accepted here may still go through geometry
  // there.
  constexpr float e = 1e-3f;
  return std::fabs(px[0].x - px[1].x) < e && std::fabs(px[1].y - px[2].y) < e && std::fabs(px[2].x - px[3].x) < e &&
         std::fabs(px[3].y - px[0].y) < e && px[0].x < px[3].x && px[1].y < px[0].y;
}

// Folds v into a running hash, spreading its bits over the whole word. The result depends on the
// order of the calls, so both sides of a comparison must mix the same fields in the same order.
// Same takes equal texture keys for equal pictures without looking further, so anything that
// alters a picture has to be mixed into its key.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  std::uint64_t x = h ^ (v + 0x9e3779b97f4a7c15ull);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
// The exact bit pattern, widened to 64 bits so that callers can shift it by 32 without losing it.
// It is stricter than a float comparison: 0 and -0 have different bits, which at worst makes a
// label or an area be made again.
std::uint64_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
// Alpha is widened before its shift, because as an int a value of 128 or more would reach the sign
// bit and spread into the upper half. Opaque white packs to 0xffffffff, the value Issue and
// TrimStraight test for a copy that changes no colour.
std::uint64_t Pack(SDL_Color c) {
  return static_cast<std::uint64_t>(c.r) | c.g << 8 | c.b << 16 | static_cast<std::uint64_t>(c.a) << 24;
}
// Sixteen bits for each number, negative positions included: -1 becomes 0xffff. Two rectangles
// pack differently as long as their numbers lie within one span of 65536.
std::uint64_t Pack(const SDL_Rect& r) {
  return static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.x)) |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.y)) << 16 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.w)) << 32 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.h)) << 48;
}

// What a raster shows: one rasterisation of a sprite, or the same text asked the same way.
std::uint64_t SpriteKey(const SvgRaster& raster) { return Mix(raster.id, 's'); }
// Built from what was asked, not from the texture pointer, so text rendered again after its
// texture was dropped keeps its key. The colour belongs in it because it is baked into the
// texture. The letters mixed into the various keys hold sprites, texts and compositions apart.
std::uint64_t TextKey(const TextRequest& rq) {
  std::uint64_t k = Mix(std::hash<std::string>{}(rq.font), 't');
  k = Mix(k, Bits(rq.pixelSize) << 32 | Pack(rq.color));
  k = Mix(k, static_cast<std::uint64_t>(static_cast<std::uint32_t>(rq.wrapWidth)) << 32 | Bits(rq.lineSpacing));
  k = Mix(k, static_cast<std::uint64_t>(rq.richText) << 8 | static_cast<std::uint64_t>(rq.align));
  return Mix(k, std::hash<std::string>{}(rq.utf8));
}

// Rectangles that do not meet give a width or height of 0, not a negative one: {0,0,10,10} and
// {20,0,5,5} give {20,0,0,5}. The position of an empty result means nothing, so callers test it
// with Empty.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
// An empty rectangle is not skipped: its position still stretches the result. Damage can join
// bounds freely because Push drops draws whose bounds are empty.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}
bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
// Widened before multiplying, since sums and differences of several areas are formed from the
// result.
std::int64_t Area(const SDL_Rect& r) { return static_cast<std::int64_t>(r.w) * r.h; }

bool Whole(float v) { return v == std::floor(v); }

// A rectangle turned on the screen: its sides and its turn clockwise in degrees; false when
// it is mirrored or sheared (drawn as triangles then).
bool TurnOf(const Vector2 px[4], float& width, float& height, float& degrees) {
  // With y down, an unmirrored rectangle has a negative cross product: along (100,0) and up
  // (0,-50) give -5000, while a mirrored one comes out positive. The dot product must be near zero
  // relative to the sides, or the corners are not square. Sides under half a pixel are refused
  // because their direction is mostly noise. An along of (0,100) gives 90 degrees, clockwise on
  // screen. The sizes are written even when the result is false.
  const Vector2 along = px[3] - px[0], up = px[1] - px[0];
  width = along.Magnitude();
  height = up.Magnitude();
  if (width < 0.5f || height < 0.5f) return false;
  const float cross = along.x * up.y - along.y * up.x, dot = along.x * up.x + along.y * up.y;
  if (cross >= 0 || std::fabs(dot) > 1e-3f * width * height) return false;
  degrees = std::atan2(along.y, along.x) * 180.f / 3.14159265f;
  return true;
}

// Down to a whole pixel, as the software renderer cuts a drawn rectangle, so that art keeps
// its place when it stops moving; the margin keeps float noise from flickering a pixel.
float Snap(float v) { return std::floor(v + 1e-3f); }

// The pixels a rectangle drawn at float coordinates can touch. The software renderer cuts the
// numbers down to whole pixels; others may filter one pixel further.
SDL_Rect Reach(const SDL_FRect& r) {
  // Whole coordinates are returned as they are, so that draws lying side by side do not damage
  // each other. Anything else gets a pixel of margin on each side: {10.3, 5, 20, 8} becomes {9, 4,
  // 23, 10}. Too small a result here would leave old pixels standing after a change.
  if (Whole(r.x) && Whole(r.y) && Whole(r.w) && Whole(r.h))
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
  const int x0 = static_cast<int>(std::floor(r.x)) - 1, y0 = static_cast<int>(std::floor(r.y)) - 1;
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)) + 1, y1 = static_cast<int>(std::ceil(r.y + r.h)) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels of a texture, read back through a target of its size (straight alpha, ARGB8888).
SDL_Surface* ReadTexture(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h) {
  // Goes through a render target because an ordinary texture cannot be read directly. Returns null
  // when a step fails; otherwise the caller owns the surface. The blend mode and colour modulation
  // of the texture are left reset, so whoever draws it next must set them, as Issue does.
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return nullptr;
  SDL_Texture* was = SDL_GetRenderTarget(renderer);
  SDL_Surface* out = nullptr;
  if (SDL_SetRenderTarget(renderer, target) == 0) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // Without blending, colour and alpha arrive exactly as stored. Blended onto the cleared
    // target, soft edges would have their colour scaled by their alpha.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
      SDL_FreeSurface(out);
      out = nullptr;
    }
  }
  // The target used before is put back ahead of destroying this one, on the failing path too,
  // since callers may be in the middle of painting a layer.
  SDL_SetRenderTarget(renderer, was);
  SDL_DestroyTexture(target);
  return out;
}

// Straight-alpha "over" of src, tinted and faded as a draw's colour would, onto dst (both
// ARGB8888): worked in premultiplied terms and turned back, so that the result laid over
// anything gives what the draws one after another would.
void OverTinted(SDL_Surface* dst, const SDL_Surface* src, int dx, int dy, SDL_Color mod) {
  // There is no bounds check: src moved by dx and dy must lie wholly inside dst. ComposeArt sees
  // to that by sizing the canvas to the union of its layers.
  for (int y = 0; y < src->h; ++y) {
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (dy + y) * dst->pitch) + dx;
    for (int x = 0; x < src->w; ++x) {
      const Uint32 s = in[x];
      // The effective alpha is the pixel's times the tint's. Skipping 0 saves work and also keeps
      // oa255 from being 0, which channel divides by.
      const Uint32 sa = (s >> 24) * mod.a / 255;
      if (sa == 0) continue;
      const Uint32 d = out[x];
      // Weights are scaled by 255 so that division comes last. White at sa 128 over opaque black:
      // keep is 255 * 127 = 32385 and oa255 is 32640 + 32385 = 65025, so the channel becomes
      // 8355712 / 65025 = 128 and the alpha stays 255. Over a fully transparent pixel keep is 0
      // and the tinted source colour comes through unchanged.
      const Uint32 keep = (d >> 24) * (255 - sa);  // what shows of dst, scaled by 255
      const Uint32 oa255 = sa * 255 + keep;
      auto channel = [&](int shift, Uint8 m) {
        const Uint32 sc = ((s >> shift) & 0xFF) * m / 255, dc = (d >> shift) & 0xFF;
        return (sc * sa * 255 + dc * keep + oa255 / 2) / oa255;
      };
      out[x] = ((oa255 + 127) / 255) << 24 | channel(16, mod.r) << 16 | channel(8, mod.g) << 8 | channel(0, mod.b);
    }
  }
}

}  // namespace


SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts, SvgCache& svgs, bool keepsPixels,
                         SDL_Surface* pixels)
    : renderer_(renderer), fonts_(fonts), svgs_(svgs), keepsPixels_(keepsPixels), pixels_(pixels) {
  // The direct loops treat pixels as 32-bit ARGB8888 words, so a surface of another format is
  // dropped and drawing goes through SDL alone. The surface stays the caller's; the destructor
  // does not free it.
  if (pixels_ && pixels_->format->format != SDL_PIXELFORMAT_ARGB8888) pixels_ = nullptr;
}

// Frees just what this class made: read-back surfaces, composed art and the two screen-sized
// layers. Rasters and text textures held in memos belong to the caches. SDL destroys a renderer's
// textures along with it, so the SDL renderer has to outlive this object.
SdlRenderer::~SdlRenderer() {
  for (auto& [key, s] : straight_)
    if (s.surface) SDL_FreeSurface(s.surface);
  for (auto& [key, art] : composed_)
    if (art.raster.texture) SDL_DestroyTexture(art.raster.texture);
  if (layer_) SDL_DestroyTexture(layer_);
  if (backdrop_) SDL_DestroyTexture(backdrop_);
}

// Canvas units run up from the lower left, pixels down from the upper left. At scale 2 and height
// 600 the point (10, 20) lands on (20, 560). It uses scale_ and height_ as Draw set them for the
// frame.
Vector2 SdlRenderer::CanvasToPixel(Vector2 c) const {
  return {c.x * scale_, static_cast<float>(height_) - c.y * scale_};
}

// The modes choose rasters and placement differently, so the kept pixels cannot serve as a start
// for the other one; the next Draw paints the whole screen.
void SdlRenderer::SetMode(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  valid_ = false;
}

// Marks the window's contents as lost. The next Draw then reports a change even if no draw
// differs. With a kept layer it copies the layer to the window again, and when nothing keeps the
// pixels it repaints the screen.
void SdlRenderer::Expose() { exposed_ = true; }

// The text and font are kept as strings because the inputs hash leaves them out; BuildText
// compares them in full before using the draws again.
void SdlRenderer::Memo::Label::Keep(std::uint64_t in, const Text& label, std::vector<Item> made) {
  valid = true;
  inputs = in;
  text = label.text;
  font = label.font;
  draws = std::move(made);
}

// Stamps the memo with the frame, and Draw drops those not seen for more than 64 frames. The
// reference stays good while other memos are added, since an unordered_map does not move its
// elements; callers hold it across further calls.
SdlRenderer::Memo& SdlRenderer::Remember(std::uint64_t id) {
  Memo& m = memos_[id];
  m.seen = frame_;
  return m;
}

bool SdlRenderer::Settled(Memo& m, float width, float height) {
  // Counted in frames of the game, so that drawing a frame twice (a screenshot) decides alike.
  const std::int64_t now = Time::frameCount;
  // A size seen for the first time counts as settled, so that art standing still is sharp in its
  // first frame instead of after kSettleFrames.
  if (m.fresh) {
    m.fresh = false;
    m.width = width;
    m.height = height;
    m.changedAt = now - kSettleFrames;
    return true;
  }
  // Compared with the stored size, not with last frame's, so a slow drift adds up until it passes
  // 0.01 and counts as a change. A size that changes at frame 100 and then holds is reported
  // moving up to frame 103 and settled from 104 on.
  if (std::fabs(m.width - width) > 0.01f || std::fabs(m.height - height) > 0.01f) {
    m.width = width;
    m.height = height;
    m.changedAt = now;
    return false;
  }
  // A frame count below changedAt means the counter went back; without this case the size would
  // pass for moving until the count caught up.
  return now - m.changedAt >= kSettleFrames || now < m.changedAt;
}

// Asks the cache afresh only when the request differs from the last one or the cache no longer
// keeps the raster. What is remembered is the size asked for, not the size received: GetNear may
// answer with another size, and comparing that would miss every time. A failed raster is not
// reused, so it is asked for again at the next draw.
SvgRaster SdlRenderer::Raster(Memo& m, const std::string& sprite, int width, int height, bool stepped, float turn) {
  if (m.raster.texture && m.askedWidth == width && m.askedHeight == height && m.stepped == stepped &&
      m.turn == turn && m.rastered == sprite && svgs_.Keep(m.raster))
    return m.raster;
  m.raster = stepped && mode_ == Mode::Quick ? svgs_.GetNear(sprite, width, height, turn)
                                             : svgs_.GetTurned(sprite, width, height, turn, stepped);
  if (drawingAhead_ && m.raster.texture) drawingAhead_->rasters.push_back(m.raster);
  m.turn = turn;
  m.rastered = sprite;
  m.askedWidth = width;
  m.askedHeight = height;
  m.stepped = stepped;
  return m.raster;
}

// ---- The list of draws ----

void SdlRenderer::Push(const Item& item) {
  // Works out which pixels the draw can touch, cuts them to the innermost clip and drops the draw
  // if nothing is left. A geometry item's vertices must already be in vertices_. The clip and
  // bounds are set here from the current clip stack, which lets a remembered label be pushed again
  // under a mask that has moved.
  SDL_Rect reach{};
  if (item.kind == Item::Kind::Geometry) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
      const SDL_FPoint p = vertices_[item.firstVertex + i].position;
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // One pixel of margin, as in Reach, because the rasteriser and texture filtering may touch the
    // neighbours of a slanted edge.
    const int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    reach = {ix0, iy0, static_cast<int>(std::ceil(x1)) + 1 - ix0, static_cast<int>(std::ceil(y1)) + 1 - iy0};
  } else {
    SDL_FRect r = item.dst;
    // The software renderer fills at least one pixel however thin the rectangle.
    if (item.kind == Item::Kind::Fill) r.w = std::max(r.w, 1.f), r.h = std::max(r.h, 1.f);
    reach = Reach(r);
  }
  const SDL_Rect bounds = Intersection(reach, clips_.back());
  if (Empty(bounds)) return;
  Item& it = items_.emplace_back(item);
  it.clip = clips_.back();
  it.bounds = bounds;
  // A blended draw lets what is under it show through, so it can never be the one Paint starts
  // from.
  it.covers = it.covers && !it.blend;
  // Plain rectangles and unscaled copies on whole pixels are the same pixels clipped or not.
  it.cuttable = it.kind == Item::Kind::Fill ||
                (it.kind == Item::Kind::Copy && Whole(it.dst.x) && Whole(it.dst.y) &&
                 it.dst.w == static_cast<float>(it.src.w) && it.dst.h == static_cast<float>(it.src.h));
}

// Exact comparison of whatever decides the pixels. The texture is compared by its key, since the
// pointer may change while the picture does not, and firstVertex is left out because equal
// geometry may sit elsewhere in its array. A new field that affects the picture must be added both
// here and in KeyOf, or a change to it would go unpainted.
bool SdlRenderer::Same(const Item& a, const std::vector<SDL_Vertex>& av, const Item& b, const std::vector<SDL_Vertex>& bv) {
  auto eq = [](const SDL_Rect& x, const SDL_Rect& y) { return SameRect(x, y); };
  if (a.kind != b.kind || a.blend != b.blend || a.covers != b.covers || a.texKey != b.texKey || !eq(a.src, b.src) ||
      a.dst.x != b.dst.x || a.dst.y != b.dst.y || a.dst.w != b.dst.w || a.dst.h != b.dst.h ||
      Pack(a.color) != Pack(b.color) || !eq(a.clip, b.clip) || a.vertexCount != b.vertexCount)
    return false;
  for (std::uint32_t i = 0; i < a.vertexCount; ++i) {
    const SDL_Vertex &p = av[a.firstVertex + i], &q = bv[b.firstVertex + i];
    if (p.position.x != q.position.x || p.position.y != q.position.y || p.tex_coord.x != q.tex_coord.x ||
        p.tex_coord.y != q.tex_coord.y || Pack(p.color) != Pack(q.color))
      return false;
  }
  return true;
}

// Hashes the fields that Same compares, so draws can be paired by sorting instead of comparing
// each with each. Bounds and cuttable are left out because Push derives them from the fields that
// are in.
std::uint64_t SdlRenderer::KeyOf(const Item& item, const std::vector<SDL_Vertex>& vertices) {
  std::uint64_t k = Mix(item.texKey, static_cast<std::uint64_t>(item.kind) | item.blend << 4 | item.covers << 5);
  k = Mix(k, Pack(item.src));
  k = Mix(k, Bits(item.dst.x) << 32 | Bits(item.dst.y));
  k = Mix(k, Bits(item.dst.w) << 32 | Bits(item.dst.h));
  k = Mix(k, Pack(item.color));
  k = Mix(k, Pack(item.clip));
  for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
    const SDL_Vertex& v = vertices[item.firstVertex + i];
    k = Mix(k, Bits(v.position.x) << 32 | Bits(v.position.y));
    k = Mix(k, Bits(v.tex_coord.x) << 32 | Bits(v.tex_coord.y));
    k = Mix(k, Pack(v.color));
  }
  return k;
}

void SdlRenderer::FillRect(const SDL_FRect& r, SDL_Color color, bool exact) {
  Item it;
  it.kind = Item::Kind::Fill;
  it.color = color;
  it.dst = r;
  // Position and size are cut down separately: {10.7, 5.2, 20.9, 3} becomes {10, 5, 20, 3}. A side
  // that falls to 0 drops the rectangle; passed on, Push would widen it to a full pixel.
  if (exact) {
    it.dst = {Snap(r.x), Snap(r.y), Snap(r.w), Snap(r.h)};
    if (it.dst.w <= 0 || it.dst.h <= 0) return;
    it.blend = color.a < 255;
    it.covers = !it.blend;
  }
  Push(it);
}

void SdlRenderer::Blit(const SvgRaster& raster, std::uint64_t texKey, SDL_Rect src, int x, int y, SDL_Color color,
                       SDL_Rect hidden) {
  if (src.w <= 0 || src.h <= 0) return;
  // What the art itself will cover opaquely right after (its shadow or outline under it) is
  // left out: those pixels are painted over whatever they were.
  const SDL_Rect under = Intersection({hidden.x - x + src.x, hidden.y - y + src.y, hidden.w, hidden.h}, src);
  // Cuts away the hidden part and draws the four strips around it. A shadow of 100 by 100 at (104,
  // 104) under art covering {100, 100, 100, 100} has {0, 0, 96, 96} hidden in its own coordinates;
  // what remains is a strip 4 wide on the right and one 4 high at the bottom, and the other two
  // are empty and return at once.
  if (!Empty(under)) {
    const int right = under.x + under.w, bottom = under.y + under.h;
    const SDL_Rect pieces[4] = {{src.x, src.y, src.w, under.y - src.y},
                                {src.x, under.y, under.x - src.x, under.h},
                                {right, under.y, src.x + src.w - right, under.h},
                                {src.x, bottom, src.w, src.y + src.h - bottom}};
    for (const SDL_Rect& piece : pieces)
      Blit(raster, texKey, piece, x + piece.x - src.x, y + piece.y - src.y, color);
    return;
  }
  // Art opaque but for its rim (a card with rounded corners) is copied as it is where it is
  // opaque and blended only around that: the same pixels, a fraction of the blending.
  const SDL_Rect core = Intersection(raster.core, src);
  // Needs full alpha in the draw colour, since a faded draw blends everywhere. The strips and the
  // core do not overlap; if they did, rim pixels would be blended twice and come out too dark or
  // too light.
  if (!raster.opaque && color.a == 255 && !Empty(core) && !SameRect(core, src)) {
    const int right = core.x + core.w, bottom = core.y + core.h;
    const SDL_Rect pieces[5] = {{src.x, src.y, src.w, core.y - src.y},
                                {src.x, core.y, core.x - src.x, core.h},
                                core,
                                {right, core.y, src.x + src.w - right, core.h},
                                {src.x, bottom, src.w, src.y + src.h - bottom}};
    for (const SDL_Rect& piece : pieces) {
      if (Empty(piece)) continue;
      Item it;
      it.kind = Item::Kind::Copy;
      it.texture = raster.texture;
      it.texKey = texKey;
      it.src = piece;
      it.dst = {static_cast<float>(x + piece.x - src.x), static_cast<float>(y + piece.y - src.y),
                static_cast<float>(piece.w), static_cast<float>(piece.h)};
      it.color = color;
      // The core is recognised by its address in the array, so the loop has to go over references;
      // with copies each piece would be blended. As a plain copy the core also counts as covering,
      // and Paint can skip what lies below it.
      it.blend = &piece != &pieces[2];
      it.covers = !it.blend;
      Push(it);
    }
    return;
  }
  Item it;
  it.kind = Item::Kind::Copy;
  it.texture = raster.texture;
  it.texKey = texKey;
  it.src = src;
  it.dst = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(src.w), static_cast<float>(src.h)};
  it.color = color;
  it.blend = !(raster.opaque && color.a == 255);
  it.covers = !it.blend;
  Push(it);
}

void SdlRenderer::BlitTurned(const SvgRaster& raster, std::uint64_t texKey, Vector2 centre, float width,
                             float height, bool exact, SDL_Color color) {
  // The raster already contains the turn, so its size is that of the turned picture's bounding box
  // and only the centre can be matched. When exact it is copied unscaled, with its corner on a
  // whole pixel.
  if (exact) {
    Blit(raster, texKey, {0, 0, raster.width, raster.height},
         static_cast<int>(Snap(centre.x - static_cast<float>(raster.width) / 2)),
         static_cast<int>(Snap(centre.y - static_cast<float>(raster.height) / 2)), color);
    return;
  }
  // The picture is already turned, so stretching it along screen axes would shear it; one factor,
  // the mean of both sides' ratios, scales it evenly. Drawn at 110 by 55 from a raster made for
  // 100 by 50, k is 1.1, and a box of 120 by 90 is drawn as 132 by 99.
  const float k = (width / static_cast<float>(std::max(1, raster.spriteWidth)) +
                   height / static_cast<float>(std::max(1, raster.spriteHeight))) / 2;
  const float w = static_cast<float>(raster.width) * k, h = static_cast<float>(raster.height) * k;
  Item it;
  it.kind = Item::Kind::Copy;
  it.texture = raster.texture;
  it.texKey = texKey;
  it.src = {0, 0, raster.width, raster.height};
  it.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
  it.color = color;
  Push(it);
}

// Corners run lower left, upper left, upper right, lower right, and uv follows the same order with
// v growing downwards. An upright rectangle becomes a fill or a copy; turned, sheared or mirrored
// ones become two triangles.
void SdlRenderer::Quad(SDL_Texture* tex, std::uint64_t texKey, const Vector2 px[4], const Vector2 uv[4], SDL_Color color) {
  // Upright rectangles are by far the most common; blits are much cheaper than geometry.
  const bool upright = px[0].x == px[1].x && px[1].y == px[2].y && px[2].x == px[3].x && px[3].y == px[0].y &&
                       px[0].x < px[3].x && px[1].y < px[0].y;
  if (upright) {
    const SDL_FRect dst{px[1].x, px[1].y, px[2].x - px[1].x, px[0].y - px[1].y};
    if (!tex) {
      FillRect(dst, color, false);
      return;
    }
    // A copy cannot mirror, so flipped art, whose uv runs backwards, falls through to the
    // triangles below. The source is rounded to whole texels and kept at least one wide and high,
    // so a very thin part does not turn into an empty source rectangle.
    if (uv[1].x <= uv[2].x && uv[1].y <= uv[0].y) {
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      Item it;
      it.kind = Item::Kind::Copy;
      it.texture = tex;
      it.texKey = texKey;
      it.src = {static_cast<int>(std::lround(uv[1].x * tw)), static_cast<int>(std::lround(uv[1].y * th)),
                std::max(1, static_cast<int>(std::lround((uv[2].x - uv[1].x) * tw))),
                std::max(1, static_cast<int>(std::lround((uv[0].y - uv[1].y) * th)))};
      it.dst = dst;
      it.color = color;
      Push(it);
      return;
    }
  }
  Item it;
  it.kind = Item::Kind::Geometry;
  it.texture = tex;
  it.texKey = texKey;
  it.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  // Two triangles sharing the diagonal from lower left to upper right. The colour goes into the
  // vertices because Issue resets the texture's own modulation for geometry.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({{px[i].x, px[i].y}, color, {uv[i].x, uv[i].y}});
  it.vertexCount = 6;
  Push(it);
}

void SdlRenderer::Fan(SDL_Texture* tex, std::uint64_t texKey, const std::vector<Vector2>& px,
                      const std::vector<Vector2>& uv, SDL_Color color) {
  // Triangles all start from the first point, so every other point must be visible from it, as the
  // border of a rectangle is from its centre. Five points make three triangles and nine vertices.
  if (px.size() < 3) return;
  Item it;
  it.kind = Item::Kind::Geometry;
  it.texture = tex;
  it.texKey = texKey;
  it.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  for (std::size_t i = 1; i + 1 < px.size(); ++i)
    for (std::size_t j : {std::size_t{0}, i, i + 1}) vertices_.push_back({{px[j].x, px[j].y}, color, {uv[j].x, uv[j].y}});
  it.vertexCount = static_cast<std::uint32_t>(vertices_.size()) - it.firstVertex;
  Push(it);
}

// Fills the list from back to front: background, world sprites, then canvases in their order. The
// clip stack must hold the screen before the first Push, which reads its last entry. Draw empties
// items_ and vertices_ beforehand.
void SdlRenderer::Build() {
  const SDL_Rect screen{0, 0, width_, height_};
  clips_.assign(1, screen);
  const Camera* cam = Camera::main();
  SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color::Hex(0x1b2a3a));
  // Forced opaque because damaged areas are not cleared before painting: this first draw has to
  // hide whatever the last frame left there.
  bg.a = 255;
  Item clear;
  clear.kind = Item::Kind::Fill;
  clear.color = bg;
  clear.dst = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  clear.blend = false;
  clear.covers = true;
  Push(clear);
  BuildWorld();
  for (auto& [order, root] : CanvasRootsInOrder()) BuildCanvasNode(root, 1.f, nullptr, nullptr);
}

void SdlRenderer::BuildWorld() {
  Camera* cam = Camera::main();
  if (!cam) return;
  std::vector<WorldSprite>& entries = worldSprites_;
  CollectWorldSprites(entries, worldVisits_);
  const Vector3 eye = cam->transform()->position();
  const float k = cam->pixelsPerUnit();
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  for (const WorldSprite& e : entries) {
    Memo& memo = Remember(e.sr->instanceId());
    // The size is asked of the sprite renderer again only when its sprite name changes; otherwise
    // the remembered size serves.
    if (memo.sized != e.sr->sprite) {
      memo.sized = e.sr->sprite;
      memo.size = e.sr->size();
    }
    const Vector2 size = memo.size;
    const Vector2 c[4] = {e.world.Apply({-size.x / 2, -size.y / 2}), e.world.Apply({-size.x / 2, size.y / 2}),
                          e.world.Apply({size.x / 2, size.y / 2}), e.world.Apply({size.x / 2, -size.y / 2})};
    Vector2 px[4];
    // The camera's position falls on the middle of the screen and y is turned over. With 100
    // pixels per unit on 800 by 600 and the camera at the origin, the point (1, 1) lands on (500,
    // 200).
    for (int i = 0; i < 4; ++i) px[i] = {(c[i].x - eye.x) * k + W * 0.5f, H - ((c[i].y - eye.y) * k + H * 0.5f)};
    const float fw = Vector2::Distance(px[0], px[3]), fh = Vector2::Distance(px[0], px[1]);
    const bool quick = mode_ == Mode::Quick;
    // Outside Quick mode nothing counts as settled, turned or exact, so each sprite goes through
    // Quad at its float position.
    const bool settled = quick && Settled(memo, fw, fh);
    const bool flipped = e.sr->flipX || e.sr->flipY;
    const bool upright = !flipped && Upright(px);
    float tw = 0, th = 0, degrees = 0;
    const bool turned = quick && !flipped && !upright && TurnOf(px, tw, th, degrees);
    const int rw = PixelLength(px[0], px[3]), rh = PixelLength(px[0], px[1]);
    const SvgRaster raster = Raster(memo, e.sr->sprite, rw, rh, !settled, turned ? degrees : 0);
    if (!raster.texture) continue;
    // A small size in motion may have a step of its own: then it is as good as exact.
    const bool exact = settled || (quick && raster.spriteWidth == rw && raster.spriteHeight == rh);
    const std::uint64_t texKey = SpriteKey(raster);
    const SDL_Color color = ToSdl(e.sr->color);
    if (turned) {
      BlitTurned(raster, texKey, (px[0] + px[2]) / 2, tw, th, exact, color);
      continue;
    }
    if (exact && upright) {
      // The raster has whole sizes and the rectangle need not, so half the difference is taken off
      // before snapping. A rectangle at 10.4 that is 49.6 wide, with a raster of 50, starts at
      // 10.2 and is drawn at 10.
      const int x = static_cast<int>(Snap(px[1].x + (fw - static_cast<float>(raster.width)) / 2));
      const int y = static_cast<int>(Snap(px[1].y + (fh - static_cast<float>(raster.height)) / 2));
      Blit(raster, texKey, {0, 0, raster.width, raster.height}, x, y, color);
      continue;
    }
    Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // Mirroring swaps texture corners and leaves the screen corners alone; the reversed uv then
    // steers Quad to triangles. With both flips set the two swaps add up to a half turn of the
    // picture.
    if (e.sr->flipX) std::swap(uv[0], uv[3]), std::swap(uv[1], uv[2]);
    if (e.sr->flipY) std::swap(uv[0], uv[1]), std::swap(uv[2], uv[3]);
    Quad(raster.texture, texKey, px, uv, color);
  }
}

void SdlRenderer::BuildCanvasNode(GameObject* g, float groupAlpha, const Affine2D* parentWorld, const Rect* parentRect) {
  // Testing the object's own flag is enough, because the descent never gets below an inactive
  // ancestor. An object is drawn before its children, its image before its text, so later siblings
  // and deeper children lie on top. A group faded out entirely ends the descent for its whole
  // subtree.
  if (!g->activeSelf() || g->destroyed()) return;
  if (auto* cg = FirstOf<CanvasGroup>(g); cg && cg->enabled) groupAlpha = cg->ignoreParentGroups ? cg->alpha : groupAlpha * cg->alpha;
  if (groupAlpha <= 0.001f) return;
  // Down the tree once, each element's rectangle and placement from its parent's.
  const RectTransform* rt = g->rectTransform();
  const Affine2D local = g->transform()->LocalMatrixWithin(rt ? parentRect : nullptr);
  const Affine2D world = parentWorld ? *parentWorld * local : local;
  const Rect rect = rt ? rt->RectWithin(parentRect) : Rect{};
  if (rt) {
    if (auto* img = FirstOf<Image>(g); img && img->enabled) BuildImage(*img, groupAlpha, world, rect);
    if (auto* txt = FirstOf<Text>(g); txt && txt->enabled) BuildText(*txt, groupAlpha, world, rect);
  }
  bool clipped = false;
  // The mask is applied after the object's own image and text, so it limits the children and not
  // the object itself. It is a screen rectangle around the four corners; a turned mask therefore
  // clips to its bounding box.
  if (rt && g->HasCategory(ComponentCategory::RectMask)) {
    const Vector2 c[4] = {world.Apply({rect.xMin(), rect.yMin()}), world.Apply({rect.xMin(), rect.yMax()}),
                          world.Apply({rect.xMax(), rect.yMax()}), world.Apply({rect.xMax(), rect.yMin()})};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto p : c) {
      const Vector2 q = CanvasToPixel(p);
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    const SDL_Rect mask{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                        static_cast<int>(std::ceil(x1 - x0)), static_cast<int>(std::ceil(y1 - y0))};
    // Cut with the mask already in force, so a nested mask can only narrow it. The pop after the
    // children must match this push, or later siblings would be clipped too.
    clips_.push_back(Intersection(clips_.back(), mask));
    clipped = true;
  }
  for (int i = 0; i < g->childCount(); ++i) BuildCanvasNode(g->GetChild(i), groupAlpha, &world, rt ? &rect : nullptr);
  if (clipped) clips_.pop_back();
}

void SdlRenderer::TakeAhead() {
  // Objects destroyed since they were asked for, or without a rectangle, are passed over. The root
  // may be inactive, which is the usual state of something about to be shown.
  for (const Ref<GameObject>& asked : engine::DrawAhead::Take()) {
    GameObject* root = asked.get();
    if (!root || root->destroyed() || !root->rectTransform()) continue;
    Ahead& ahead = ahead_.emplace_back();
    ahead.root = root;
    CollectAhead(ahead, root, true);
  }
}

void SdlRenderer::CollectAhead(Ahead& ahead, GameObject* g, bool root) {
  // Inactive children are left out because showing the root would not show them; the root's own
  // flag is ignored. The entries are references that can turn out empty, so an element destroyed
  // before its turn is noticed in DrawAheadStep.
  if ((!root && !g->activeSelf()) || g->destroyed()) return;
  if (g->rectTransform() && (FirstOf<Image>(g) || FirstOf<Text>(g))) ahead.todo.emplace_back(g);
  for (int i = 0; i < g->childCount(); ++i) CollectAhead(ahead, g->GetChild(i), false);
}

bool SdlRenderer::PlacementOf(GameObject* g, Affine2D& world, Rect& rect) {
  // From the canvas down, as BuildCanvasNode finds it, with the placement of the moment: the
  // layout may have moved since the subtree was asked for.
  std::vector<GameObject*> chain;
  for (GameObject* p = g; p; p = p->parent()) chain.push_back(p);
  const Affine2D* parentWorld = nullptr;
  const Rect* parentRect = nullptr;
  // Both parent pointers refer to the output arguments, so the order inside the loop matters:
  // local has to be computed from the parent's rect before rect is overwritten. At the end the
  // outputs hold g's own placement, and the result says whether g has a rectangle at all.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const RectTransform* rt = (*it)->rectTransform();
    const Affine2D local = (*it)->transform()->LocalMatrixWithin(rt ? parentRect : nullptr);
    world = parentWorld ? *parentWorld * local : local;
    rect = rt ? rt->RectWithin(parentRect) : Rect{};
    parentWorld = &world;
    parentRect = rt ? &rect : nullptr;
  }
  return parentRect != nullptr;
}

void SdlRenderer::DrawAheadStep() {
  TakeAhead();
  // Once shown for a while, what it draws is kept by being drawn; the rest (the other rounding
  // of a length, art not shown yet) would only hold memory.
  std::erase_if(ahead_, [](Ahead& a) {
    // Counts frames shown in a row; being hidden sets the count back to 0. An entry whose root is
    // gone is dropped with what it held.
    GameObject* root = a.root.get();
    a.shown = root && root->activeInHierarchy() ? a.shown + 1 : 0;
    return !root || a.shown > kAheadShownFrames;
  });
  if (mode_ != Mode::Quick) return;
  // One element a frame: a card's art and labels come ready over half a second of play with
  // no frame much longer than usual.
  for (Ahead& a : ahead_) {
    // Subtrees already showing are drawn by the normal path and need no further preparation. The
    // element is taken off the queue before it is tried, so one that cannot be placed costs a
    // single frame and does not block the rest.
    if (a.next >= a.todo.size() || a.shown > 0) continue;
    GameObject* g = a.todo[a.next++].get();
    Affine2D world;
    Rect rect;
    if (!g || !PlacementOf(g, world, rect)) break;
    // Drawn as a first sight would draw it, into nothing: the frame's draws and what is
    // remembered of drawn components stay as they were.
    const std::size_t items = items_.size(), vertices = vertices_.size();
    // Empty memos make every component look new, so Settled answers true at once and the art is
    // made at its exact size. Swapping back and cutting the two lists to their old lengths undoes
    // the drawing; the textures stay held through drawingAhead_.
    std::unordered_map<std::uint64_t, Memo> memos;
    std::swap(memos, memos_);
    drawingAhead_ = &a;
    if (auto* img = FirstOf<Image>(g); img && img->enabled) BuildImage(*img, 1, world, rect);
    if (auto* txt = FirstOf<Text>(g); txt && txt->enabled) BuildText(*txt, 1, world, rect);
    drawingAhead_ = nullptr;
    std::swap(memos, memos_);
    items_.resize(items);
    vertices_.resize(vertices);
    break;
  }
  // Repeated each Quick frame for what is still waiting to be shown, and before Draw trims both
  // caches at its end.
  for (Ahead& a : ahead_) {
    for (const SvgRaster& r : a.rasters) svgs_.Keep(r);
    for (SDL_Texture* t : a.texts) fonts_.Keep(t);
  }
}

// A side close to half a pixel may round either way once the layout is worked out again, so both
// sizes are made. 50.495 gives 50 and 51, while 50.2 gives 50 twice and nothing extra. The size
// Raster already fetched is skipped, and the search by id keeps a repeated size from being held
// twice. It needs drawingAhead_ to be set.
void SdlRenderer::AheadBothWays(const std::string& sprite, float fw, float fh, int rw, int rh, float turn) {
  auto ways = [](float v) {
    return std::array<int, 2>{std::max(1, static_cast<int>(std::lround(v - 0.01f))),
                              std::max(1, static_cast<int>(std::lround(v + 0.01f)))};
  };
  for (int w : ways(fw))
    for (int h : ways(fh)) {
      if (w == rw && h == rh) continue;
      const SvgRaster r = svgs_.GetTurned(sprite, w, h, turn, false);
      auto& held = drawingAhead_->rasters;
      if (r.texture && std::none_of(held.begin(), held.end(), [&](const SvgRaster& k) { return k.id == r.id; }))
        held.push_back(r);
    }
}

void SdlRenderer::HoldText(SDL_Texture* texture) {
  if (drawingAhead_ && texture) drawingAhead_->texts.push_back(texture);
}

void SdlRenderer::BuildImage(const Image& img, float alpha, const Affine2D& m, Rect r) {
  Color col = img.color * img.tint;
  col.a *= alpha;
  if (col.a <= 0.001f) return;
  r = img.PictureRect(r);
  auto toPx = [&](Vector2 local) { return CanvasToPixel(m.Apply(local)); };
  const Vector2 full[4] = {toPx({r.xMin(), r.yMin()}), toPx({r.xMin(), r.yMax()}), toPx({r.xMax(), r.yMax()}), toPx({r.xMax(), r.yMin()})};
  const bool quick = mode_ == Mode::Quick;
  const float fw = Vector2::Distance(full[0], full[3]), fh = Vector2::Distance(full[0], full[1]);
  SvgRaster raster;
  std::uint64_t texKey = 0;
  // Stays true in Quick mode for an image without a sprite: a plain colour has no raster whose
  // size would have to settle.
  bool exact = quick;
  const float fill = std::clamp(img.fillAmount, 0.f, 1.f);
  const bool linearFill = img.type == Image::Type::Filled && img.fillMethod != Image::FillMethod::Radial360;
  // A full circle is left to the ordinary rectangle path, which is cheaper and gives the same
  // picture.
  const bool radialFill = img.type == Image::Type::Filled && img.fillMethod == Image::FillMethod::Radial360 && fill < 1;
  float tw = 0, th = 0, degrees = 0;
  const bool turned = quick && !img.sprite.empty() && !linearFill && !radialFill && !Upright(full) &&
                      TurnOf(full, tw, th, degrees);
  if (!img.sprite.empty()) {
    Memo& memo = Remember(img.instanceId());
    const int rw = PixelLength(full[0], full[3]), rh = PixelLength(full[0], full[1]);
    exact = quick && Settled(memo, fw, fh);
    raster = Raster(memo, img.sprite, rw, rh, !exact, turned ? degrees : 0);
    if (drawingAhead_) AheadBothWays(img.sprite, fw, fh, rw, rh, turned ? degrees : 0);
    if (!raster.texture) return;
    exact = exact || (quick && raster.spriteWidth == rw && raster.spriteHeight == rh);
    texKey = SpriteKey(raster);
  }
  const bool whole = exact && Upright(full);
  // Where the art drawn last, on whole pixels and opaque where its raster is, hides what is
  // under it.
  SDL_Rect hides{};
  // Effects may leave out the pixels under the art only if the art is drawn opaquely on whole
  // pixels at a place known beforehand. The position must be computed exactly as in the draw
  // below; a difference of one pixel would leave a gap between the art and its shadow.
  if (whole && !turned && !linearFill && !radialFill && raster.texture && ToSdl(col).a == 255) {
    const SDL_Rect core = raster.opaque ? SDL_Rect{0, 0, raster.width, raster.height} : raster.core;
    const Vector2 topLeft = toPx({r.xMin(), r.yMax()});
    const int x = static_cast<int>(Snap(topLeft.x + (fw - static_cast<float>(raster.width)) / 2));
    const int y = static_cast<int>(Snap(topLeft.y + (fh - static_cast<float>(raster.height)) / 2));
    hides = {x + core.x, y + core.y, core.w, core.h};
  }
  if (whole && !turned && !linearFill && !radialFill && raster.texture && ComposeArt(img, raster, col, r, fw, fh, m)) return;
  // Draws the image once in a given colour and offset, and serves the shadows, the outline copies
  // and finally the art. The early return for an empty fill also protects the radial branch, which
  // divides by the sweep.
  auto draw = [&](SDL_Color c, Vector2 offset, SDL_Rect hidden) {
    if ((linearFill || radialFill) && fill <= 0) return;
    auto at = [&](Vector2 local) { return toPx(local + offset); };
    if (turned) {
      BlitTurned(raster, texKey, (at({r.xMin(), r.yMin()}) + at({r.xMax(), r.yMax()})) / 2, tw, th, exact, c);
      return;
    }
    if (whole && !radialFill) {
      // On whole pixels: the raster's own size, centred where the exact rectangle falls.
      if (!raster.texture) {
        Rect s = r;
        if (linearFill && img.fillMethod == Image::FillMethod::Horizontal) {
          // Origin 1 fills from the far side: a width of 200 from x 0 at a fill of 0.25 becomes 50
          // wide starting at 150. Otherwise the near edge stays put and only the width shrinks.
          if (img.fillOrigin == 1) s.x = r.xMax() - r.width * fill;
          s.width = r.width * fill;
        } else if (linearFill) {
          if (img.fillOrigin == 1) s.y = r.yMax() - r.height * fill;
          s.height = r.height * fill;
        }
        const Vector2 a = at({s.xMin(), s.yMax()}), b = at({s.xMax(), s.yMin()});
        FillRect({a.x, a.y, b.x - a.x, b.y - a.y}, c, true);
        return;
      }
      const int W = raster.width, H = raster.height;
      // Effects a whole number of pixels from the art, as when composed with it.
      const Vector2 shift = toPx(offset) - toPx({0, 0});
      // The art's corner is snapped first and the offset rounded by itself, so the distance
      // between them does not vary with position. With a shift of 1.5, art at 10.6 is drawn at 10
      // and its shadow at 12; at 11.2 they are at 11 and 13.
      const Vector2 at0 = toPx({r.xMin(), r.yMax()});
      const int x = static_cast<int>(Snap(at0.x + (fw - static_cast<float>(W)) / 2)) + static_cast<int>(std::lround(shift.x));
      const int y = static_cast<int>(Snap(at0.y + (fh - static_cast<float>(H)) / 2)) + static_cast<int>(std::lround(shift.y));
      SDL_Rect src{0, 0, W, H};
      if (linearFill && img.fillMethod == Image::FillMethod::Horizontal) {
        // Cuts the raster in whole pixels instead of scaling it: 101 wide at a fill of 0.5 keeps
        // 51 columns, from column 50 on when filled from the right. The same src.x and src.y are
        // added to the target, so the kept part stays in place.
        src.w = static_cast<int>(std::lround(static_cast<float>(W) * fill));
        if (img.fillOrigin == 1) src.x = W - src.w;
      } else if (linearFill) {
        src.h = static_cast<int>(std::lround(static_cast<float>(H) * fill));
        if (img.fillOrigin != 1) src.y = H - src.h;  // filled from the bottom
      }
      Blit(raster, texKey, src, x + src.x, y + src.y, c, hidden);
      return;
    }
    if (linearFill) {
      Rect s = r;
      float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v measured from the bottom
      if (img.fillMethod == Image::FillMethod::Horizontal) {
        if (img.fillOrigin == 1) { s.x = r.xMax() - r.width * fill; u0 = 1 - fill; }
        else u1 = fill;
        s.width = r.width * fill;
      } else {
        if (img.fillOrigin == 1) { s.y = r.yMax() - r.height * fill; v0 = 1 - fill; }
        else v1 = fill;
        s.height = r.height * fill;
      }
      const Vector2 px[4] = {at({s.xMin(), s.yMin()}), at({s.xMin(), s.yMax()}), at({s.xMax(), s.yMax()}), at({s.xMax(), s.yMin()})};
      const Vector2 uv[4] = {{u0, 1 - v0}, {u0, 1 - v1}, {u1, 1 - v1}, {u1, 1 - v0}};
      Quad(raster.texture, texKey, px, uv, c);
      return;
    }
    if (radialFill) {
      const float pi = 3.14159265f;
      // Angles count counter-clockwise with y up, so origins 0 to 3 start at the bottom, right,
      // top and left. Other values are clamped to the nearest of these.
      const float starts[4] = {-pi / 2, 0, pi / 2, pi};
      const float start = starts[std::clamp(img.fillOrigin, 0, 3)];
      const float sweep = fill * 2 * pi * (img.fillClockwise ? -1.f : 1.f);
      // The border is straight between corners, so the corners crossed are the only extra points.
      std::vector<float> angles{start};
      const float cornerAngles[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                                     std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
      std::vector<float> inside;
      for (float ca : cornerAngles) {
        // Corner angles come from atan2 within one turn, while start plus sweep may lie up to a
        // turn outside it, so each corner is tried shifted by whole turns. Dividing by the signed
        // sweep makes rel run from 0 to 1 in either direction. Half a square filled clockwise from
        // the top keeps the corners at 45 and -45 degrees, with rel 0.25 and 0.75.
        for (int k = -2; k <= 2; ++k) {
          const float a = ca + k * 2 * pi;
          const float rel = (a - start) / sweep;
          if (rel > 0 && rel < 1) inside.push_back(a);
        }
      }
      // Ordered along the sweep, not by angle, since a clockwise fill goes through falling angles.
      // Points out of order would make the fan's triangles overlap.
      std::sort(inside.begin(), inside.end(), [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
      angles.insert(angles.end(), inside.begin(), inside.end());
      angles.push_back(start + sweep);
      std::vector<Vector2> px{at(r.center())}, uv{{0.5f, 0.5f}};
      for (float a : angles) {
        const Vector2 p = BorderPoint(r, a);
        px.push_back(at(p));
        uv.push_back({(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height});
      }
      Fan(raster.texture, texKey, px, uv, c);
      return;
    }
    const Vector2 px[4] = {at({r.xMin(), r.yMin()}), at({r.xMin(), r.yMax()}), at({r.xMax(), r.yMax()}), at({r.xMax(), r.yMin()})};
    const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    Quad(raster.texture, texKey, px, uv, c);
  };
  // Effects are listed before the art so that they lie under it. With useGraphicAlpha an effect
  // fades along with the image, group alpha included.
  EachOf<Shadow>(img.gameObject(), [&](const Shadow& sh) {
    Color ec = sh.effectColor;
    if (sh.useGraphicAlpha) ec.a *= col.a;
    draw(ToSdl(ec), sh.effectDistance, hides);
  });
  EachOf<Outline>(img.gameObject(), [&](const Outline& ol) {
    Color ec = ol.effectColor;
    if (ol.useGraphicAlpha) ec.a *= col.a;
    const Vector2 d = ol.effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}}) draw(ToSdl(ec), o, hides);
  });
  draw(ToSdl(col), {}, {});
}

bool SdlRenderer::ComposeArt(const Image& img, const SvgRaster& raster, Color col, const Rect& r, float fw, float fh,
                             const Affine2D& m) {
  struct Layer {
    SDL_Color c;
    int dx, dy;
  };
  std::vector<Layer> layers;
  const Vector2 origin = CanvasToPixel(m.Apply({0, 0}));
  auto add = [&](Color ec, bool useAlpha, Vector2 offset) {
    if (useAlpha) ec.a *= col.a;
    // Subtracting the transformed origin leaves only the scale and turn of the offset, not the
    // image's position. The shifts, and so the key, stay the same while the image moves, and a
    // moving image can use one composition throughout.
    const Vector2 shift = CanvasToPixel(m.Apply(offset)) - origin;
    layers.push_back({ToSdl(ec), static_cast<int>(std::lround(shift.x)), static_cast<int>(std::lround(shift.y))});
  };
  EachOf<Shadow>(img.gameObject(), [&](const Shadow& sh) { add(sh.effectColor, sh.useGraphicAlpha, sh.effectDistance); });
  EachOf<Outline>(img.gameObject(), [&](const Outline& ol) {
    const Vector2 d = ol.effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}})
      add(ol.effectColor, ol.useGraphicAlpha, o);
  });
  // Returns false without effects, while colours are changing, or when no composed texture could
  // be made; the caller then draws layer by layer. True means the art has been drawn as well as
  // its effects.
  if (layers.empty()) return false;
  const SDL_Color main = ToSdl(col);
  layers.push_back({main, 0, 0});
  // As with text: composed only once the colours hold still, else a fade would compose anew
  // every frame.
  std::uint64_t key = Mix(raster.id, 'a');
  for (const Layer& l : layers)
    key = Mix(key, Pack(l.c) << 32 | static_cast<std::uint64_t>(static_cast<std::uint16_t>(l.dx)) << 16 |
                       static_cast<std::uint16_t>(l.dy));
  Memo& memo = Remember(img.instanceId());
  const std::int64_t now = Time::frameCount;
  if (memo.alphas != key) {
    memo.alphas = key;
    // A first sight counts as already still, so a static image is composed in its first frame.
    // Later changes wait kSettleFrames frames.
    memo.alphasChangedAt = memo.alphasSeen ? now : now - kSettleFrames;
    memo.alphasSeen = true;
  }
  if (!(now - memo.alphasChangedAt >= kSettleFrames || now < memo.alphasChangedAt)) return false;

  const int W = raster.width, H = raster.height;
  auto found = composed_.find(key);
  if (found == composed_.end()) {
    Composed art;
    // The canvas is the union of the layers, with the art's corner as origin. For 100 by 100 art
    // with outline copies 2 pixels off each way it spans -2 to 102, so it is 104 square and art.x
    // and art.y are -2. Subtracting x0 and y0 keeps every layer's target offset at 0 or more, as
    // OverTinted requires.
    int x0 = 0, y0 = 0, x1 = W, y1 = H;
    for (const Layer& l : layers) {
      x0 = std::min(x0, l.dx), y0 = std::min(y0, l.dy);
      x1 = std::max(x1, l.dx + W), y1 = std::max(y1, l.dy + H);
    }
    art.x = x0;
    art.y = y0;
    SDL_Surface* pixels = ReadTexture(renderer_, raster.texture, W, H);
    SDL_Surface* canvas = pixels ? SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (canvas) {
      SDL_FillRect(canvas, nullptr, 0);
      for (const Layer& l : layers) OverTinted(canvas, pixels, l.dx - x0, l.dy - y0, l.c);
      art.raster.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
      if (art.raster.texture) SDL_SetTextureBlendMode(art.raster.texture, SDL_BLENDMODE_BLEND);
      art.raster.width = canvas->w;
      art.raster.height = canvas->h;
      art.raster.id = key;
      // Where the art itself is opaque and drawn opaquely the composition is too.
      if (main.a == 255) {
        const SDL_Rect core = raster.opaque ? SDL_Rect{0, 0, W, H} : raster.core;
        art.raster.core = {core.x - x0, core.y - y0, core.w, core.h};
      }
      SDL_FreeSurface(canvas);
    }
    if (pixels) SDL_FreeSurface(pixels);
    // Stored even when composing failed, with no texture. The failure is then remembered for as
    // long as the image keeps asking, and the costly read-back is not tried again every frame.
    found = composed_.emplace(key, art).first;
  }
  Composed& art = found->second;
  art.seen = frame_;
  if (!art.raster.texture) return false;
  const Vector2 topLeft = CanvasToPixel(m.Apply({r.xMin(), r.yMax()}));
  const int x = static_cast<int>(Snap(topLeft.x + (fw - static_cast<float>(W)) / 2));
  const int y = static_cast<int>(Snap(topLeft.y + (fh - static_cast<float>(H)) / 2));
  // The colours and opacities are already in the pixels, so the copy is drawn in opaque white;
  // tinting here would apply them twice.
  Blit(art.raster, Mix(key, 'c'), {0, 0, art.raster.width, art.raster.height}, x + art.x, y + art.y,
       SDL_Color{255, 255, 255, 255});
  return true;
}

void SdlRenderer::BuildText(const Text& text, float alpha, const Affine2D& m, const Rect& r) {
  if (text.text.empty()) return;
  Color col = text.color * text.tint;
  const float a = col.a * alpha;
  if (a <= 0.001f) return;
  // Text that stays put is drawn at the size it appears, its object's scale included; while
  // that scale moves it is drawn at the canvas size and scaled, one texture for the whole
  // tween.
  const bool upright = std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f && m.a > 0 && m.d > 0;
  Memo& memo = Remember(text.instanceId());
  const bool exact = mode_ == Mode::Quick && upright &&
                     Settled(memo, static_cast<float>(text.fontSize) * scale_ * m.d, r.width * scale_ * m.a);
  // A label at rest drawn as it was the frame before: its draws again, without laying out,
  // hashing or looking up its texts.
  std::uint64_t inputs = 0;
  if (exact) {
    // Hashes what decides where and how the label is drawn, effects included. The text and font
    // are compared as strings below instead. A new setting that affects the look has to be mixed
    // in here, or the label would go on showing its old draws.
    inputs = Mix(Bits(scale_), static_cast<std::uint64_t>(text.fontSize) << 8 | static_cast<std::uint64_t>(text.alignment) |
                                   static_cast<std::uint64_t>(text.horizontalOverflow) << 40 |
                                   static_cast<std::uint64_t>(text.supportRichText) << 48);
    inputs = Mix(inputs, Bits(text.lineSpacing) << 32 | Bits(alpha));
    inputs = Mix(inputs, Bits(col.r) << 32 | Bits(col.g));
    inputs = Mix(inputs, Bits(col.b) << 32 | Bits(col.a));
    inputs = Mix(inputs, Bits(m.a) << 32 | Bits(m.d));
    inputs = Mix(inputs, Bits(m.tx) << 32 | Bits(m.ty));
    inputs = Mix(inputs, Bits(r.x) << 32 | Bits(r.y));
    inputs = Mix(inputs, Bits(r.width) << 32 | Bits(r.height));
    auto effectInputs = [&](Color ec, Vector2 d, bool useAlpha, std::uint64_t kind) {
      inputs = Mix(inputs, Bits(ec.r) << 32 | Bits(ec.g));
      inputs = Mix(inputs, Bits(ec.b) << 32 | Bits(ec.a));
      inputs = Mix(inputs, Bits(d.x) << 32 | Bits(d.y));
      inputs = Mix(inputs, kind << 1 | static_cast<std::uint64_t>(useAlpha));
    };
    EachOf<Shadow>(text.gameObject(), [&](const Shadow& sh) { effectInputs(sh.effectColor, sh.effectDistance, sh.useGraphicAlpha, 1); });
    EachOf<Outline>(text.gameObject(), [&](const Outline& ol) { effectInputs(ol.effectColor, ol.effectDistance, ol.useGraphicAlpha, 2); });
    if (memo.label.valid && memo.label.inputs == inputs && memo.label.text == text.text && memo.label.font == text.font) {
      for (const Item& it : memo.label.draws) {
        // A repeated label does not go through Render, so its texture must be reported as in use
        // here, or the font library's trimming could drop it while it is still shown. Push then
        // gives the draw the clip of the moment.
        fonts_.Keep(it.texture);
        Push(it);
      }
      return;
    }
  }
  // Cleared before any work, so a path that ends without Keep leaves no outdated draws to be
  // repeated later.
  memo.label.valid = false;
  // At rest the object's scale goes into the font size and the wrap width. Otherwise both stay at
  // 1 and the matrix scales the finished texture instead.
  const float kx = exact ? m.a : 1.f, ky = exact ? m.d : 1.f;
  HAlign h;
  float fx, fy;
  HAlignOf(text.alignment, h, fx, fy);
  TextRequest req;
  req.font = text.font;
  req.pixelSize = static_cast<float>(text.fontSize) * scale_ * ky;
  req.richText = text.supportRichText;
  req.wrapWidth = text.horizontalOverflow == HorizontalWrapMode::Wrap
                      ? std::max(1, static_cast<int>(std::floor(r.width * scale_ * kx)))
                      : 0;
  req.align = h;
  req.lineSpacing = text.lineSpacing;
  // Every layer of the label, bottom first: shadows, the four outline copies, the text.
  struct Layer {
    TextRequest rq;
    Color c;
    Vector2 offset;
  };
  std::vector<Layer> layers;
  // Effects use the text without its markup and in one colour, so that coloured words do not
  // colour their own shadow. The request's colour is opaque and the opacity is kept beside it,
  // which lets a fade reuse the texture. Without useAlpha only the group's alpha applies, not the
  // text's own.
  auto effect = [&](Color ec, bool useAlpha, Vector2 off) {
    TextRequest rq = req;
    rq.utf8 = Text::StripRichText(text.text);
    rq.richText = false;
    rq.color = SDL_Color{ToByte(ec.r), ToByte(ec.g), ToByte(ec.b), 255};
    Color c = ec;
    c.a = useAlpha ? ec.a * a : ec.a * alpha;
    layers.push_back({std::move(rq), c, off});
  };
  EachOf<Shadow>(text.gameObject(), [&](const Shadow& sh) { effect(sh.effectColor, sh.useGraphicAlpha, sh.effectDistance); });
  EachOf<Outline>(text.gameObject(), [&](const Outline& ol) {
    const Vector2 d = ol.effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}})
      effect(ol.effectColor, ol.useGraphicAlpha, o);
  });
  req.utf8 = text.text;
  req.color = SDL_Color{ToByte(col.r), ToByte(col.g), ToByte(col.b), 255};
  Color main = col;
  main.a = a;
  layers.push_back({req, main, {}});

  // Where a layer's block falls: its corner in canvas units without the effect's offset.
  auto corner = [&](const RenderedText& out, float& w, float& hh) {
    // Converts the texture's size back to canvas units and places it by fx and fy. With a height
    // of 44 of which 4 stick out on top, a rectangle 100 high and fy 0.5, the bottom is (100 - 40)
    // / 2 = 30: the line box fills 30 to 70 and the accents reach 74.
    w = static_cast<float>(out.width) / (scale_ * kx);
    hh = static_cast<float>(out.height) / (scale_ * ky);
    // Tall accents may stick out above the line box; they must not push the text down.
    const float box = static_cast<float>(out.height - out.overflowTop) / (scale_ * ky);
    return Vector2{r.x + (r.width - w) * fx, r.y + (r.height - box) * fy};  // bottom of the block
  };
  // The colour is baked into the texture; the alpha comes from the draw so fades reuse it.
  auto tintOf = [](Color c) { return SDL_Color{255, 255, 255, ToByte(c.a)}; };

  if (!exact) {
    for (const Layer& l : layers) {
      RenderedText out = fonts_.Render(l.rq);
      HoldText(out.texture);
      if (!out.texture) continue;
      float w, hh;
      // The offset is added in canvas units before the transform, so effects scale with the label
      // while it is in motion.
      const Vector2 p = corner(out, w, hh) + l.offset;
      const Vector2 px[4] = {CanvasToPixel(m.Apply({p.x, p.y})), CanvasToPixel(m.Apply({p.x, p.y + hh})),
                             CanvasToPixel(m.Apply({p.x + w, p.y + hh})), CanvasToPixel(m.Apply({p.x + w, p.y}))};
      const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      Quad(out.texture, TextKey(l.rq), px, uv, tintOf(l.c));
    }
    return;
  }

  // Drawn at its size, every layer sits on whole pixels, the effects a whole number of pixels
  // from the text whatever the label's place, so a moving label keeps its look.
  const Vector2 origin = CanvasToPixel(m.Apply({0, 0}));
  struct Placed {
    RenderedText out;
    int x, y;
    Uint8 alpha;
  };
  std::vector<Placed> placed;
  placed.reserve(layers.size());
  std::uint64_t alphas = layers.size();
  for (const Layer& l : layers) {
    RenderedText out = fonts_.Render(l.rq);
    HoldText(out.texture);
    float w, hh;
    const Vector2 p = corner(out, w, hh);
    const Vector2 topLeft = CanvasToPixel(m.Apply({p.x, p.y + hh}));
    const Vector2 shift = CanvasToPixel(m.Apply(l.offset)) - origin;
    const Uint8 alphaByte = ToByte(l.c.a);
    alphas = Mix(alphas, alphaByte);
    // The text's corner and the effect's shift are rounded separately, as for images, so shadow
    // and text move together pixel by pixel.
    placed.push_back({out, static_cast<int>(Snap(topLeft.x)) + static_cast<int>(std::lround(shift.x)),
                      static_cast<int>(Snap(topLeft.y)) + static_cast<int>(std::lround(shift.y)), alphaByte});
  }
  // A label with effects is one composed copy once its opacities hold still: composed with
  // opacities that change every frame (a fade) it would be composed anew every frame, so
  // meanwhile its layers are drawn one by one.
  const std::int64_t now = Time::frameCount;
  if (memo.alphas != alphas) {
    memo.alphas = alphas;
    memo.alphasChangedAt = memo.alphasSeen ? now : now - kSettleFrames;
    memo.alphasSeen = true;
  }
  const bool still = now - memo.alphasChangedAt >= kSettleFrames || now < memo.alphasChangedAt;
  if (placed.size() > 1 && still) {
    std::vector<TextLayer> composite;
    composite.reserve(placed.size());
    std::uint64_t texKey = Mix(placed.size(), 'c');
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const Placed& pl = placed[i];
      // Places are taken relative to the text itself, which is the last layer. A label that moves
      // as a whole therefore keeps the same composition and the same key.
      const int rx = pl.x - placed.back().x, ry = pl.y - placed.back().y;
      composite.push_back({layers[i].rq, rx, ry, pl.alpha});
      texKey = Mix(Mix(texKey, TextKey(layers[i].rq)),
                   static_cast<std::uint64_t>(static_cast<std::uint32_t>(rx)) << 32 |
                       static_cast<std::uint32_t>(ry) << 8 | pl.alpha);
    }
    const ComposedText out = fonts_.RenderComposite(composite);
    HoldText(out.texture);
    if (!out.texture) return;
    Item it;
    it.kind = Item::Kind::Copy;
    it.texture = out.texture;
    it.texKey = texKey;
    it.src = {0, 0, out.width, out.height};
    it.dst = {static_cast<float>(placed.back().x + out.x), static_cast<float>(placed.back().y + out.y),
              static_cast<float>(out.width), static_cast<float>(out.height)};
    Push(it);
    // Kept as it was before Push, without a clip or bounds, so that each repetition gets those of
    // its own frame.
    memo.label.Keep(inputs, text, {it});
    return;
  }
  std::vector<Item> drawn;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& pl = placed[i];
    if (!pl.out.texture) continue;
    Item it;
    it.kind = Item::Kind::Copy;
    it.texture = pl.out.texture;
    it.texKey = TextKey(layers[i].rq);
    it.src = {0, 0, pl.out.width, pl.out.height};
    it.dst = {static_cast<float>(pl.x), static_cast<float>(pl.y), static_cast<float>(pl.out.width),
              static_cast<float>(pl.out.height)};
    // White leaves the baked colour as it is; only the alpha works here. Layers without a texture
    // are skipped, which an effect on blank text may be.
    it.color = SDL_Color{255, 255, 255, pl.alpha};
    Push(it);
    drawn.push_back(it);
  }
  // Layers drawn one by one while their opacities move are made again until they hold still.
  if (placed.size() == 1) memo.label.Keep(inputs, text, std::move(drawn));
}

// ---- What changed ----

std::vector<SDL_Rect> SdlRenderer::Damage() {
  // Returns the screen rectangles where the two lists can differ; none when they are equal. It
  // sets unchanged_ to the length of the common opening, which Paint and Backdrop use, so it has
  // to run before them. Both lists must be for the same screen size, which Draw ensures through
  // valid_.
  std::vector<Item>& was = previous_;
  std::vector<Item>& now = items_;
  std::size_t common = 0;
  while (common < was.size() && common < now.size() && Same(was[common], previousVertices_, now[common], vertices_))
    ++common;
  if (common == was.size() && common == now.size()) return {};
  unchanged_ = common;
  // Only the stretch between an unchanged opening and an unchanged ending needs pairing up.
  std::size_t tail = 0;
  // Counted only within what the opening has not taken, so that no draw belongs to both ends when
  // a list merely grew or shrank.
  while (tail < was.size() - common && tail < now.size() - common &&
         Same(was[was.size() - 1 - tail], previousVertices_, now[now.size() - 1 - tail], vertices_))
    ++tail;
  const std::size_t wasEnd = was.size() - tail, nowEnd = now.size() - tail;
  for (std::size_t i = common; i < wasEnd; ++i) was[i].key = KeyOf(was[i], previousVertices_);
  for (std::size_t j = common; j < nowEnd; ++j) now[j].key = KeyOf(now[j], vertices_);
  // Pair draws by what they show, in order: the k-th draw with a key now is the k-th with it
  // before. Unpaired draws came or went; paired draws that changed places among the others
  // (the longest run keeping its order stays) are painted again as well.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> wasByKey, nowByKey;
  for (std::size_t i = common; i < wasEnd; ++i) wasByKey.push_back({was[i].key, static_cast<std::uint32_t>(i)});
  for (std::size_t j = common; j < nowEnd; ++j) nowByKey.push_back({now[j].key, static_cast<std::uint32_t>(j)});
  // Sorting by key and then by place puts equal draws in list order, so repeated identical draws
  // pair first with first and second with second.
  std::sort(wasByKey.begin(), wasByKey.end());
  std::sort(nowByKey.begin(), nowByKey.end());
  std::vector<bool> wasPaired(was.size(), false);
  std::vector<int> pairedWith(now.size(), -1);
  for (std::size_t a = 0, b = 0; a < wasByKey.size() && b < nowByKey.size();) {
    if (wasByKey[a].first < nowByKey[b].first) {
      ++a;
    } else if (nowByKey[b].first < wasByKey[a].first) {
      ++b;
    } else {
      pairedWith[nowByKey[b++].second] = static_cast<int>(wasByKey[a].second);
      wasPaired[wasByKey[a++].second] = true;
    }
  }
  // Longest increasing run of earlier places among the paired draws (patience sorting).
  std::vector<int> tails, tailAt, parent(now.size(), -1);
  // tails[p] is the smallest earlier place that can end a rising run of p + 1 draws, tailAt says
  // which draw that is, and parent links each draw to the one before it. For earlier places 3, 1,
  // 2 the run is 1, 2: those two stay, and the draw that came from 3 is painted again.
  for (std::size_t j = common; j < nowEnd; ++j) {
    if (pairedWith[j] < 0) continue;
    const int v = pairedWith[j];
    auto pos = std::lower_bound(tails.begin(), tails.end(), v);
    const std::size_t p = static_cast<std::size_t>(pos - tails.begin());
    if (pos == tails.end()) {
      tails.push_back(v);
      tailAt.push_back(static_cast<int>(j));
    } else {
      *pos = v;
      tailAt[p] = static_cast<int>(j);
    }
    parent[j] = p > 0 ? tailAt[p - 1] : -1;
  }
  std::vector<bool> stays(now.size(), false);
  for (int j = tailAt.empty() ? -1 : tailAt.back(); j >= 0; j = parent[static_cast<std::size_t>(j)])
    stays[static_cast<std::size_t>(j)] = true;

  // A draw that is gone damages the pixels it had, a new one the pixels it takes. A draw that only
  // changed its place in the order adds its bounds once, since an equal key means it had the same
  // bounds before.
  std::vector<SDL_Rect> areas;
  for (std::size_t i = common; i < wasEnd; ++i)
    if (!wasPaired[i]) areas.push_back(was[i].bounds);
  for (std::size_t j = common; j < nowEnd; ++j)
    if (!stays[j]) areas.push_back(now[j].bounds);

  // Fewer, larger rectangles where that wastes little.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        const SDL_Rect u = Union(areas[i], areas[j]);
        // Two 10 by 10 squares with a union of 100 by 10 are joined, as 1000 is below 200 + 4096;
        // set 500 apart both ways their union of 260100 pixels keeps them separate. A joined area
        // may now reach others, so passes repeat until one joins nothing. The step back of j
        // accounts for the entry that moved into the erased slot.
        if (Area(u) <= Area(areas[i]) + Area(areas[j]) + kAreaSlack) {
          areas[i] = u;
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          --j;
        }
      }
  }
  while (areas.size() > kMaxAreas) {
    std::size_t bi = 0, bj = 1;
    std::int64_t best = INT64_MAX;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        // Growth is negative for areas that overlap, so those are joined first.
        const std::int64_t growth = Area(Union(areas[i], areas[j])) - Area(areas[i]) - Area(areas[j]);
        if (growth < best) best = growth, bi = i, bj = j;
      }
    areas[bi] = Union(areas[bi], areas[bj]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  const SDL_Rect screen{0, 0, width_, height_};
  std::int64_t total = 0;
  for (SDL_Rect& a : areas) {
    a = Intersection(a, screen);
    total += Area(a);
  }
  std::erase_if(areas, Empty);
  // Near the whole screen, one pass over the list is cheaper than several that together paint
  // almost as much.
  if (total > Area(screen) * 3 / 4) return {screen};
  return areas;
}

void SdlRenderer::TakeInUncuttable(std::vector<SDL_Rect>& areas) const {
  // Scaled or turned art may come out with slightly different pixels when clipped, which would
  // show as a seam at an area's edge. So an area that touches such a draw is widened to hold it
  // whole. The wider area may touch further ones, hence the repetition; it ends because areas only
  // grow and bounds lie within the screen.
  for (bool grew = true; grew;) {
    grew = false;
    for (SDL_Rect& area : areas)
      for (const Item& it : items_) {
        if (it.cuttable || Contains(area, it.bounds) || Empty(Intersection(it.bounds, area))) continue;
        area = Union(area, it.bounds);
        grew = true;
      }
    // Grown areas may now overlap: one painting each is enough.
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j)
        if (!Empty(Intersection(areas[i], areas[j]))) {
          areas[i] = Union(areas[i], areas[j]);
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          // The joined area is larger and may meet ones already passed, so the inner scan starts
          // again after i.
          j = i;
          grew = true;
        }
  }
}

// ---- Painting ----

void SdlRenderer::Issue(const Item& item, const SDL_Rect& clip) {
  // Draws one item cut to clip. On a software surface in Quick mode, blended whole-pixel fills and
  // tinted unscaled copies go through the project's own pixel loops; the rest goes through SDL.
  // SDL queues its work, so each direct write needs a flush first, or earlier draws would land on
  // top of it.
  SetClip(clip);
  switch (item.kind) {
    case Item::Kind::Fill:
      if (item.blend && onSurface_ && mode_ == Mode::Quick && Whole(item.dst.x) && Whole(item.dst.y) &&
          Whole(item.dst.w) && Whole(item.dst.h)) {
        // What SDL has queued lands first.
        SDL_RenderFlush(renderer_);
        const SDL_Rect r{static_cast<int>(item.dst.x), static_cast<int>(item.dst.y), static_cast<int>(item.dst.w),
                         static_cast<int>(item.dst.h)};
        BlendFill(pixels_, Intersection(r, clip), item.color);
        break;
      }
      SDL_SetRenderDrawBlendMode(renderer_, item.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
      SDL_RenderFillRectF(renderer_, &item.dst);
      break;
    case Item::Kind::Copy:
      if (onSurface_ && mode_ == Mode::Quick && Pack(item.color) != 0xffffffffu && item.cuttable) {
        if (const SDL_Surface* pixels = StraightPixels(item)) {
          SDL_RenderFlush(renderer_);
          CopyModulated(pixels_, static_cast<int>(item.dst.x), static_cast<int>(item.dst.y), clip, pixels, item.src,
                        item.color, item.blend);
          break;
        }
        SetClip(clip);  // reading the pixels switched targets
      }
      // Set before each copy because several draws share one texture with different tints and
      // fades, and ReadTexture resets them as well.
      SDL_SetTextureBlendMode(item.texture, item.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
      SDL_SetTextureAlphaMod(item.texture, item.color.a);
      SDL_RenderCopyF(renderer_, item.texture, &item.src, &item.dst);
      break;
    case Item::Kind::Geometry:
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      if (item.texture) {
        SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_BLEND);
        // Vertex colours already carry the tint, so what an earlier copy left on the texture has
        // to be cleared or it would be applied on top.
        SDL_SetTextureColorMod(item.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(item.texture, 255);
      }
      SDL_RenderGeometry(renderer_, item.texture, &vertices_[item.firstVertex], static_cast<int>(item.vertexCount),
                         nullptr, 0);
      break;
  }
  ++stats_.draws;
}

const SDL_Surface* SdlRenderer::StraightPixels(const Item& item) {
  // Stored under the content key, so a texture made again with the same picture finds its pixels.
  // The renderer keeps the surface; callers must not free it or hold it past the frame. When
  // reading fails the entry stays without a surface and the next call tries again.
  Straight& straight = straight_[item.texKey];
  straight.seen = frame_;
  if (straight.surface) return straight.surface;
  int w = 0, h = 0;
  if (SDL_QueryTexture(item.texture, nullptr, nullptr, &w, &h) != 0) return nullptr;
  // Read back through a target of its own, after what is queued for the screen has landed.
  SDL_RenderFlush(renderer_);
  SDL_Texture* was = SDL_GetRenderTarget(renderer_);
  straight.surface = ReadTexture(renderer_, item.texture, w, h);
  SDL_SetRenderTarget(renderer_, was);
  // Changing the target changes SDL's clip too, so the remembered one no longer holds and SetClip
  // must send it again.
  clipSet_ = false;
  return straight.surface;
}

void SdlRenderer::TrimStraight() {
  if (straight_.empty()) return;
  // Draws that were listed but not painted this frame count as used as well. Otherwise a faded
  // picture at rest would lose its pixels after one quiet frame and have to be read back at its
  // next repaint.
  for (const Item& it : items_)
    if (it.kind == Item::Kind::Copy && Pack(it.color) != 0xffffffffu)
      if (auto found = straight_.find(it.texKey); found != straight_.end()) found->second.seen = frame_;
  std::erase_if(straight_, [this](auto& e) {
    if (e.second.seen == frame_) return false;
    if (e.second.surface) SDL_FreeSurface(e.second.surface);
    return true;
  });
}

void SdlRenderer::Paint(const SDL_Rect& area, std::size_t below) {
  // Nothing under the last draw that covers the whole area opaquely can show; the backdrop
  // stands for the first `below` draws.
  std::size_t first = 0;
  // Looks from the top down for the last draw that hides the area. The background covers the
  // screen, so in Quick mode one is found at the latest there. Reference mode paints the whole
  // list.
  if (mode_ == Mode::Quick)
    for (std::size_t i = items_.size(); i-- > 0;)
      if (items_[i].covers && Contains(items_[i].bounds, area)) {
        first = i;
        break;
      }
  // The backdrop helps only if painting would begin below its end; when a later draw hides the
  // area, it is skipped and painting starts at that draw.
  if (below > 0 && first < below) {
    SetClip(area);
    SDL_RenderCopy(renderer_, backdrop_, &area, &area);
    ++stats_.draws;
    first = below;
  }
  for (std::size_t i = first; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (Empty(Intersection(it.bounds, area))) continue;
    Issue(it, Intersection(it.clip, area));
    // Counts pixels painted again by draws that did not change. Draw hands the sum to the next
    // frame as lastUnder_, from which Backdrop judges whether it pays.
    if (i < unchanged_) stats_.under += Area(Intersection(it.bounds, area));
  }
  ++stats_.areas;
  stats_.pixels += Area(area);
}

void SdlRenderer::SetClip(const SDL_Rect& clip) {
  // Saves SDL a call when many draws share a clip. The memory is valid for the current render
  // target only, so code that switches targets has to reset clipSet_.
  if (clipSet_ && SameRect(clip, lastClip_)) return;
  SDL_RenderSetClipRect(renderer_, &clip);
  lastClip_ = clip;
  clipSet_ = true;
}

// Returns the screen-sized texture in the given slot, making it again when the screen's size has
// changed. Its contents are undefined after that, so the caller must paint all of it. Null means
// targets are not available; Draw then repaints the whole window on a change.
SDL_Texture* SdlRenderer::Layer(SDL_Texture*& texture) {
  if (texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    if (w == width_ && h == height_) return texture;
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // A window of another size shows the layer scaled: smoothly, not by dropping pixels.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

// Returns how many opening draws the backdrop stands for, 0 when it cannot be used. It may paint a
// new one and then puts target back. Draw calls it while onSurface_ is still false: here Issue
// must go through SDL, because the direct loops would write into the window's pixels instead of
// the backdrop.
std::size_t SdlRenderer::Backdrop(SDL_Texture* target) {
  // Still valid while its draws open the frame unchanged.
  std::size_t held = backdropItems_.size();
  if (!backdrop_ || held > items_.size()) held = 0;
  for (std::size_t i = 0; i < held; ++i)
    if (!Same(backdropItems_[i], backdropVertices_, items_[i], vertices_)) held = 0;
  // What has opened every recent changed frame unchanged is worth painting once into a
  // backdrop when painting it again under the changes costs many pixels.
  recentUnchanged_[changedFrames_++ % recentUnchanged_.size()] = unchanged_;
  std::size_t still = unchanged_;
  for (std::size_t u : recentUnchanged_) still = std::min(still, u);
  // Worth it if the previous partial frame repainted enough, there is more than the background
  // alone to keep, and the new backdrop would hold more than the present one. Waiting a full ring
  // between makings limits the cost when the count keeps shifting.
  const bool worth = lastUnder_ >= kBackdropWorth && still >= 2 && still > held;
  if (worth && frame_ - backdropMade_ >= recentUnchanged_.size() && Layer(backdrop_)) {
    SDL_SetRenderTarget(renderer_, backdrop_);
    clipSet_ = false;
    const SDL_Rect screen{0, 0, width_, height_};
    std::size_t first = 0;
    for (std::size_t i = still; i-- > 0;)
      if (items_[i].covers && Contains(items_[i].bounds, screen)) {
        first = i;
        break;
      }
    for (std::size_t i = first; i < still; ++i) Issue(items_[i], items_[i].clip);
    SDL_SetRenderTarget(renderer_, target);
    clipSet_ = false;
    // Copied because items_ changes every frame. The vertices are copied whole, since the items'
    // firstVertex counts from the start of that array.
    backdropItems_.assign(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(still));
    backdropVertices_ = vertices_;
    backdropMade_ = frame_;
    held = still;
  }
  if (held > 0) backdropUsed_ = frame_;
  return held;
}

bool SdlRenderer::Draw(bool whole) {
  ++frame_;
  // A new screen size makes the kept pixels and the earlier list useless, so the frame is painted
  // whole. This has to come before Build, which places everything by width_ and height_.
  if (Screen::width != width_ || Screen::height != height_) {
    width_ = Screen::width;
    height_ = Screen::height;
    valid_ = false;
  }
  scale_ = Canvas::ScaleFactor();
  items_.clear();
  vertices_.clear();
  Build();
  DrawAheadStep();
  if (frame_ % 64 == 0) std::erase_if(memos_, [this](const auto& e) { return e.second.seen + 64 < frame_; });
  // Composed art survives if it was used in this frame or the last. previous_ and backdropItems_
  // may still hold pointers to destroyed textures, but they are only compared by key and not
  // drawn.
  std::erase_if(composed_, [this](auto& e) {
    if (e.second.seen + 1 >= frame_) return false;
    if (e.second.raster.texture) SDL_DestroyTexture(e.second.raster.texture);
    return true;
  });

  stats_ = {};
  stats_.listed = static_cast<int>(items_.size());
  SDL_Texture* target = keepsPixels_ ? nullptr : Layer(layer_);
  const bool keeps = keepsPixels_ || target;  // what is painted stays for the next frame
  const SDL_Rect screen{0, 0, width_, height_};
  std::vector<SDL_Rect> areas;
  // Stays 0 for frames painted whole, which turns the backdrop off for them and leaves lastUnder_
  // as it was.
  unchanged_ = 0;
  if (whole || !valid_ || mode_ == Mode::Reference) {
    areas.push_back(screen);
  } else {
    areas = Damage();
    TakeInUncuttable(areas);
    // When nothing keeps last frame's pixels there is no picture to mend, so any change, or a lost
    // window, means painting everything.
    if (!keeps && (!areas.empty() || exposed_)) areas.assign(1, screen);
  }
  if (target) SDL_SetRenderTarget(renderer_, target);
  clipSet_ = false;
  if (!keeps && !areas.empty()) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // painted straight into the window: its bars too
  }
  const std::size_t below = areas.empty() || unchanged_ == 0 || !keeps || mode_ != Mode::Quick ? 0 : Backdrop(target);
  stats_.backdrop = static_cast<int>(below);
  // Set only after Backdrop has done its painting, and only when the draws go straight to the
  // window's surface; while a layer is the target, pixels_ is not what is being painted.
  onSurface_ = pixels_ && keepsPixels_ && !target;
  for (const SDL_Rect& area : areas) Paint(area, below);
  painted_ = areas;
  onSurface_ = false;
  // The last area's clip would otherwise also limit the clearing and the copy to the window below.
  SDL_RenderSetClipRect(renderer_, nullptr);
  TrimStraight();
  if (unchanged_ > 0) lastUnder_ = stats_.under;  // a frame painted where it changed
  // A backdrop not needed for a while gives its memory back.
  if (backdrop_ && frame_ - backdropUsed_ > 120) {
    SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    backdropItems_.clear();
  }
  // Tells the caller whether there is something new to present. It is also true after Expose, when
  // no draw changed.
  const bool changed = !areas.empty() || exposed_;
  if (target) {
    SDL_SetRenderTarget(renderer_, nullptr);
    if (changed) {
      // The window's back buffer is undefined outside the screen: the bars are cleared.
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderCopy(renderer_, target, nullptr, nullptr);
    }
  }
  exposed_ = false;
  valid_ = true;
  // Swapping instead of copying reuses the memory of both lists. Items and vertices must change
  // hands together, as the items index into the vertices.
  std::swap(items_, previous_);
  std::swap(vertices_, previousVertices_);
  // The caches are trimmed last, since until here the listed draws still point at their textures.
  fonts_.Trim();
  svgs_.Trim();
  return changed;
}

bool SdlRenderer::ReadPixels(void* pixels, int pitch) {
  // With a layer the frame is read from there, because the window's back buffer need not hold it
  // after presenting. The caller's buffer must have room for the whole output at the given pitch,
  // four bytes a pixel.
  const bool layered = !keepsPixels_ && layer_;
  if (layered) SDL_SetRenderTarget(renderer_, layer_);
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
  if (layered) SDL_SetRenderTarget(renderer_, nullptr);
  return ok;
}

}  // namespace engine::sdl
