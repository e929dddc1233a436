#pragma once
// Draws the object tree: the world through the main camera (sorting order, then depth), then
// every canvas in tree order, with colour, alpha, group alpha, scale and rotation.
//
// Every frame the tree is first turned into a list of draws (which raster, which pixels, which
// colour, which clip) and that list is compared with the previous frame's. Only the pixels
// under draws that appeared, went, moved or changed are painted again, and a frame whose list
// is unchanged is not painted at all. Comparing what would be drawn, rather than counting the
// changes made to the tree, cannot miss a change however the game made it.
//
// Art that stays put is rasterised at exactly the pixel size it is drawn at and lands on whole
// pixels, so it is copied, not scaled; turned art gets turned rasters and is copied too;
// opaque art is copied without blending, and nothing is painted under an opaque draw that
// covers the area. Art whose size is in motion uses stepped rasters drawn scaled until it has
// kept one size for a few frames. Where things move over many still layers (sparks over the
// win screen), the still draws are painted once into a backdrop and copied from there.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawOrder.h"
#include "engine/Math.h"
#include "engine/sdl/SvgCache.h"

namespace engine {
class GameObject;
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace engine::sdl {

class FontLibrary;

class SdlRenderer {
 public:
  enum class Mode {
    // Exact and turned rasters, opaque copies, only what changed painted again.
    Quick,
    // Every frame painted whole from a clear, every raster at a stepped size and scaled, text
    // drawn at the canvas size and scaled with its object, everything blended: the plain way,
    // kept to check the quick one against.
    Reference,
  };

  // What the last Draw did.
  struct Stats {
    int draws = 0;              // draw calls issued
    int areas = 0;              // rectangles painted (0: nothing changed)
    std::int64_t pixels = 0;    // pixels inside them
    int listed = 0;             // draws the frame is made of
    std::int64_t under = 0;     // pixels painted again by draws unchanged since the last frame
    int backdrop = 0;           // draws the backdrop stood for
  };

  // `keepsPixels`: the target keeps its pixels from one frame to the next (an off-screen
  // surface). Otherwise frames are painted into a screen-sized layer of our own, which is
  // copied to the target whenever it changed or the window was uncovered. `pixels`: the
  // surface a software renderer draws into, when it is ours to paint on directly too.
  SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts, SvgCache& svgs, bool keepsPixels = true,
              SDL_Surface* pixels = nullptr);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Brings the target up to date with the tree (no present). True when the target changed
  // and wants presenting. `whole` paints the entire frame again whatever changed.
  bool Draw(bool whole = false);
  // The window was uncovered or its pixels lost: the next Draw shows the whole frame again.
  void Expose();
  // The last drawn frame as ARGB8888 rows of `pitch` bytes.
  bool ReadPixels(void* pixels, int pitch);

  void SetMode(Mode mode);
  Mode mode() const { return mode_; }
  int drawCalls() const { return stats_.draws; }
  const Stats& stats() const { return stats_; }
  // The rectangles the last Draw painted, in screen pixels (empty when it painted none).
  const std::vector<SDL_Rect>& painted() const { return painted_; }

 private:
  // One draw of the frame: a plain rectangle, a texture copied to a rectangle, or textured
  // triangles (radial fills, mirrored or sheared art, and turned art the plain way).
  struct Item {
    enum class Kind : std::uint8_t { Fill, Copy, Geometry };
    Kind kind = Kind::Fill;
    bool blend = true;
    bool covers = false;  // paints every pixel of `bounds` opaquely
    bool cuttable = true; // paints the same pixels whatever part of it is clipped away
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_Color color{255, 255, 255, 255};
    SDL_Rect clip{};      // the masks above it, within the screen
    SDL_Rect bounds{};    // every pixel it may change, within clip
    std::uint32_t firstVertex = 0, vertexCount = 0;
    std::uint64_t texKey = 0;  // what the texture shows: one rasterisation, one text request
    std::uint64_t key = 0;     // everything that decides its pixels, hashed when comparing
  };
  // What is remembered of one drawn component from frame to frame: how long its drawn size
  // has held still (art is drawn exactly once it stops changing) and what it was drawn with.
  struct Memo {
    float width = 0, height = 0;
    std::int64_t changedAt = 0;  // game frame of the last change of size
    std::uint32_t seen = 0;
    bool fresh = true;
    std::string sized;     // the sprite `size` is of
    Vector2 size;          // its size in world units
    std::string rastered;  // the sprite `raster` is of, asked at this size, stepped or not
    int askedWidth = 0, askedHeight = 0;
    float turn = 0;
    bool stepped = false;
    SvgRaster raster;
    std::uint64_t alphas = 0;  // the opacities a text's layers were last drawn with
    std::int64_t alphasChangedAt = 0;
    bool alphasSeen = false;
    // A label's draws once at rest, and what they were made from.
    struct Label {
      bool valid = false;
      std::uint64_t inputs = 0;  // everything but its strings, hashed
      std::string text, font;
      std::vector<Item> draws;
      void Keep(std::uint64_t in, const Text& label, std::vector<Item> made);
    } label;
  };

  void Build();
  void BuildWorld();
  void BuildCanvasNode(GameObject* g, float groupAlpha, const Affine2D* parentWorld, const Rect* parentRect);
  void BuildImage(const Image& img, float alpha, const Affine2D& world, Rect rect);
  void BuildText(const Text& text, float alpha, const Affine2D& world, const Rect& rect);
  // Art on whole pixels with a shadow or outline, once its colours hold still: the art and
  // its effects composed into one raster and drawn as one. False when it is drawn as usual.
  bool ComposeArt(const Image& img, const SvgRaster& raster, Color col, const Rect& r, float fw, float fh,
                  const Affine2D& world);
  Memo& Remember(std::uint64_t id);
  // True when the drawn size has held for a few frames (or is new).
  bool Settled(Memo& m, float width, float height);
  // The sprite rasterised for this draw, the one of the previous frame when that still fits.
  SvgRaster Raster(Memo& m, const std::string& sprite, int width, int height, bool stepped, float turn = 0);
  // Queues a quad given by its four pixel corners lower-left, upper-left, upper-right,
  // lower-right and the matching texture coordinates: a copy when upright, else triangles.
  void Quad(SDL_Texture* tex, std::uint64_t texKey, const Vector2 px[4], const Vector2 uv[4], SDL_Color color);
  void Fan(SDL_Texture* tex, std::uint64_t texKey, const std::vector<Vector2>& px, const std::vector<Vector2>& uv,
           SDL_Color color);
  // Queues an exact copy: `src` of the raster onto the same-sized rectangle at (x, y), but
  // for what falls in `hidden` (screen pixels that a later draw paints opaquely).
  void Blit(const SvgRaster& raster, std::uint64_t texKey, SDL_Rect src, int x, int y, SDL_Color color,
            SDL_Rect hidden = {});
  // Queues a turned raster centred on `centre`: copied when exact, scaled from its step while
  // its size moves.
  void BlitTurned(const SvgRaster& raster, std::uint64_t texKey, Vector2 centre, float width, float height,
                  bool exact, SDL_Color color);
  void FillRect(const SDL_FRect& r, SDL_Color color, bool exact);
  void Push(const Item& item);
  // Whether two draws paint the same pixels, and that as one number for pairing them up.
  static bool Same(const Item& a, const std::vector<SDL_Vertex>& av, const Item& b, const std::vector<SDL_Vertex>& bv);
  static std::uint64_t KeyOf(const Item& item, const std::vector<SDL_Vertex>& vertices);
  Vector2 CanvasToPixel(Vector2 c) const;

  std::vector<SDL_Rect> Damage();
  // Grows the areas to take in whole every draw they cut that cannot be cut: a scaled copy
  // samples its texture afresh for every clip, so a part of it would not match the rest.
  void TakeInUncuttable(std::vector<SDL_Rect>& areas) const;
  // The backdrop: the first draws of the frame painted once into a texture of their own, so
  // that what moves over them is painted over a copy of it rather than over all of them
  // again. Makes or checks it; how many draws it stands for this frame (0: none).
  std::size_t Backdrop(SDL_Texture* target);
  void Paint(const SDL_Rect& area, std::size_t below);
  void Issue(const Item& item, const SDL_Rect& clip);
  // The straight pixels of a texture drawn tinted or faded, read back when first asked; null
  // when they cannot be read (the copy is then left to SDL).
  const SDL_Surface* StraightPixels(const Item& item);
  // Keeps the pixels this frame's tinted draws use and lets the others go.
  void TrimStraight();
  void SetClip(const SDL_Rect& clip);
  // A screen-sized texture to paint into, made or remade at the screen size.
  SDL_Texture* Layer(SDL_Texture*& texture);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  SvgCache& svgs_;
  bool keepsPixels_;
  SDL_Surface* pixels_;
  bool onSurface_ = false;  // painting into `pixels_` now (not into the backdrop)
  Mode mode_ = Mode::Quick;

  std::vector<Item> items_, previous_;
  std::vector<SDL_Vertex> vertices_, previousVertices_;
  std::vector<SDL_Rect> clips_;
  std::unordered_map<std::uint64_t, Memo> memos_;
  // Art composed with its effects, by what went into it; dropped when a frame goes without it.
  struct Composed {
    SvgRaster raster;
    int x = 0, y = 0;  // its top-left against the art's own
    std::uint32_t seen = 0;
  };
  std::unordered_map<std::uint64_t, Composed> composed_;
  // The pixels of the textures drawn tinted or faded, by what the texture shows: SDL blends a
  // modulated copy with its generic C blitter, several times slower than our own loop.
  struct Straight {
    SDL_Surface* surface = nullptr;
    std::uint32_t seen = 0;
  };
  std::unordered_map<std::uint64_t, Straight> straight_;
  // Subtrees drawn ahead (engine/ui/DrawAhead.h): their elements still to draw, and the rasters
  // and texts made for them, kept from the caches' trims until the root has shown a second.
  struct Ahead {
    Ref<GameObject> root;
    std::vector<Ref<GameObject>> todo;
    std::size_t next = 0;
    int shown = 0;  // frames the root has been showing
    std::vector<SvgRaster> rasters;
    std::vector<SDL_Texture*> texts;
  };
  void TakeAhead();
  void CollectAhead(Ahead& ahead, GameObject* g, bool root);
  // An element's placement as the canvas walk would find it; false when it is no canvas element.
  static bool PlacementOf(GameObject* g, Affine2D& world, Rect& rect);
  // Draws the next element ahead into nothing (a few a frame) and keeps what was made so far.
  void DrawAheadStep();
  void HoldText(SDL_Texture* texture);
  // A length on the edge between two whole pixels rounds either way as its element moves (the
  // corners' sums differ in their last bits): both ways are made ahead, so a slide rasterises
  // nothing.
  void AheadBothWays(const std::string& sprite, float fw, float fh, int rw, int rh, float turn);
  std::vector<Ahead> ahead_;
  Ahead* drawingAhead_ = nullptr;  // the subtree whose element is being drawn ahead now
  // Scratch of the walk through the world, kept to spare allocations.
  std::vector<WorldSprite> worldSprites_;
  WorldSpriteScratch worldVisits_;
  std::uint32_t frame_ = 0;
  SDL_Texture* layer_ = nullptr;
  SDL_Texture* backdrop_ = nullptr;
  std::vector<Item> backdropItems_;
  std::vector<SDL_Vertex> backdropVertices_;
  std::uint32_t backdropMade_ = 0, backdropUsed_ = 0;
  std::size_t unchanged_ = 0;                   // draws opening this frame as they did the last
  std::array<std::size_t, 6> recentUnchanged_{};  // the same for recent changed frames
  std::uint32_t changedFrames_ = 0;
  std::int64_t lastUnder_ = 0;
  bool valid_ = false;    // the target holds the previous list's pixels
  bool exposed_ = false;  // the window wants the frame shown again
  int width_ = 0, height_ = 0;
  float scale_ = 1;  // pixels per canvas unit
  Stats stats_;
  std::vector<SDL_Rect> painted_;
  // Painting state, so that unchanged settings are not sent again.
  SDL_Rect lastClip_{};
  bool clipSet_ = false;
};

}  // namespace engine::sdl
