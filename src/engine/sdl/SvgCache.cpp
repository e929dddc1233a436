#include "engine/sdl/SvgCache.h"

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "engine/sdl/RasterCache.h"

namespace engine::sdl {
namespace {

// Sizes in motion are rounded up to a step of about 1/8 of their power of two (never more
// than 12.5% too big, exact below 8 px), so a tween rasterises a handful of times instead of
// every frame.
int RoundUpToStep(int size) {
  if (size < 8) return size;
  const int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(size)) / 8u);
  return (size + step - 1) / step * step;
}

// Turns are kept in eighths of a degree: finer than a pixel for any sprite on a phone.
constexpr float kTurnSteps = 8;
constexpr int kFullTurn = 360 * 8;

struct Key {
  std::string name;
  int width;
  int height;
  int turn = 0;  // eighths of a degree, 0 upright
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    return std::hash<std::string>{}(k.name) ^ (static_cast<std::size_t>(k.width) * 0x9E3779B1u) ^
           (static_cast<std::size_t>(k.height) << 20) ^ (static_cast<std::size_t>(k.turn) << 40);
  }
};

// The largest art file read: the shipped ones are a few tens of kilobytes.
constexpr std::uintmax_t kMaxArtBytes = std::uintmax_t{1} << 20;

// Reads an art file for librsvg, or says why it is refused: an entity declaration can expand
// a few kilobytes into gigabytes (the art never needs one), and a huge file is no sprite.
std::string ReadArt(const std::string& path, std::string& out) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return "cannot be read (" + ec.message() + ")";
  if (size > kMaxArtBytes) return std::to_string(size) + " bytes, more than the " + std::to_string(kMaxArtBytes) + " bytes art may have";
  std::ifstream in(path, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || out.size() > kMaxArtBytes) return "cannot be read";
  if (out.find("<!ENTITY") != std::string::npos) return "it declares entities";
  return {};
}

struct Entry {
  SvgRaster raster;
  bool used = true;
  bool stepped = false;
  int idle = 0;  // trims since it was last used
};

// A stepped raster stays this many frames unused: cells bouncing out of step share a few
// steps between them, and each would otherwise be rasterised again every frame.
constexpr int kSteppedGrace = 30;

// Art in motion smaller than this is rasterised at its steps rather than scaled from a near size.
constexpr int kNearMinPixels = 64 * 64;

// The document drawn by cairo: premultiplied, native-endian ARGB words.
struct Picture {
  cairo_surface_t* surface = nullptr;
  bool used = true;
};

}  // namespace

struct SvgCache::Impl {
  SDL_Renderer* renderer;
  std::string artDir;
  std::unordered_map<std::string, RsvgHandle*> handles;
  std::unordered_set<std::string> failed;
  std::unordered_map<Key, Entry, KeyHash> textures;
  std::unordered_map<std::uint64_t, Entry*> byId;  // entries stay put in the map's nodes
  // Upright pictures kept while turned copies are made of them (sparks share a few sizes).
  std::unordered_map<Key, Picture, KeyHash> pictures;
  std::uint64_t rasterised = 0;
  std::vector<std::uint32_t> straight;  // scratch of Upload

  ~Impl() {
    for (auto& [key, entry] : textures) SDL_DestroyTexture(entry.raster.texture);
    for (auto& [key, picture] : pictures) cairo_surface_destroy(picture.surface);
    for (auto& [name, handle] : handles) g_object_unref(handle);
  }

  RsvgHandle* Handle(const std::string& name) {
    if (auto it = handles.find(name); it != handles.end()) return it->second;
    if (failed.contains(name)) return nullptr;
    const std::string path = artDir + "/" + name + ".svg";
    std::string svg;
    if (const std::string why = ReadArt(path, svg); !why.empty()) {
      Debug::LogWarning("SVG sprite " + name + " is refused (" + path + "): " + why);
      failed.insert(name);
      return nullptr;
    }
    // Read from the bytes checked above, with the file as the base of relative references.
    GError* error = nullptr;
    GFile* base = g_file_new_for_path(path.c_str());
    GInputStream* stream = g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr);
    RsvgHandle* handle = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    g_object_unref(stream);
    g_object_unref(base);
    if (!handle) {
      Debug::LogWarning("SVG sprite " + name + " cannot be loaded from " + path + ": " +
                        (error ? error->message : "unknown error"));
      if (error) g_error_free(error);
      failed.insert(name);
      return nullptr;
    }
    handles.emplace(name, handle);
    return handle;
  }

  // The document stretched over width x height pixels, or null.
  cairo_surface_t* Draw(const std::string& name, RsvgHandle* handle, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    // Stretch the document over the whole rectangle, as a sprite fills the rect it is drawn in.
    double docWidth = 0, docHeight = 0;
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &docWidth, &docHeight) &&
        docWidth > 0 && docHeight > 0) {
      cairo_scale(cr, width / docWidth, height / docHeight);
      viewport = {0, 0, docWidth, docHeight};
    } else {
      gboolean hasViewBox = FALSE;
      RsvgRectangle viewBox{};
      rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr,
                                           &hasViewBox, &viewBox);
      if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        cairo_scale(cr, width / viewBox.width, height / viewBox.height);
        viewport = {0, 0, viewBox.width, viewBox.height};
      }
    }
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
      failed.insert(name);
      Debug::LogWarning("SVG sprite " + name + " cannot be drawn: " +
                        (error ? error->message : "unknown error"));
      if (error) g_error_free(error);
      cairo_surface_destroy(surface);
      return nullptr;
    }
    cairo_surface_flush(surface);
    return surface;
  }

  // A large rectangle of opaque pixels around the middle of a raster of straight words, found
  // by growing a band of rows from the middle one, a row at a time on the side that keeps it
  // wider, and keeping the largest. Too small to be worth a draw of its own: empty.
  static SDL_Rect OpaqueCore(const std::uint32_t* px, int pitch, int width, int height) {
    const int cx = width / 2, cy = height / 2;
    auto opaque = [&](int x, int y) { return (px[static_cast<std::size_t>(y) * pitch + x] >> 24) == 255; };
    if (width < 16 || height < 16 || !opaque(cx, cy)) return {};
    // The run of opaque pixels through the middle column on row y, or none.
    auto run = [&](int y, int& l, int& r) {
      if (!opaque(cx, y)) return false;
      l = cx;
      r = cx + 1;
      while (l > 0 && opaque(l - 1, y)) --l;
      while (r < width && opaque(r, y)) ++r;
      return true;
    };
    int L = 0, R = 0;
    run(cy, L, R);
    int top = cy, bottom = cy + 1;
    SDL_Rect best{L, top, R - L, 1};
    int ul = 0, ur = 0, dl = 0, dr = 0;
    bool up = top > 0 && run(top - 1, ul, ur), down = bottom < height && run(bottom, dl, dr);
    while (up || down) {
      const int upWidth = up ? std::min(R, ur) - std::max(L, ul) : -1;
      const int downWidth = down ? std::min(R, dr) - std::max(L, dl) : -1;
      if (upWidth >= downWidth) {
        L = std::max(L, ul), R = std::min(R, ur), --top;
        up = top > 0 && run(top - 1, ul, ur);
      } else {
        L = std::max(L, dl), R = std::min(R, dr), ++bottom;
        down = bottom < height && run(bottom, dl, dr);
      }
      if (static_cast<std::int64_t>(R - L) * (bottom - top) > static_cast<std::int64_t>(best.w) * best.h)
        best = {L, top, R - L, bottom - top};
    }
    if (static_cast<std::int64_t>(best.w) * best.h < 2048) return {};
    return best;
  }

  // A texture of premultiplied words (rows `pitch` bytes apart).
  SvgRaster Upload(const unsigned char* src, int srcPitch, int width, int height) {
    straight.resize(static_cast<std::size_t>(width) * height);
    // Cairo stores premultiplied native-endian ARGB words; SDL blends straight alpha. Opaque
    // and clear pixels (most of a large sprite) need no arithmetic; the rest divide through a
    // reciprocal table, since a division per channel costs more than the drawing itself.
    static const auto reciprocal = [] {
      std::array<std::uint32_t, 256> t{};
      for (std::uint32_t a = 1; a < 256; ++a) t[a] = ((255u << 16) + a / 2) / a;
      return t;
    }();
    std::uint32_t alphas = 0xff;  // stays 0xff only while every pixel is opaque
    for (int y = 0; y < height; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(src + y * srcPitch);
      std::uint32_t* out = straight.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = in[x];
        const std::uint32_t a = p >> 24;
        alphas &= a;
        if (a == 255 || a == 0) {
          out[x] = a ? p : 0;
          continue;
        }
        const std::uint32_t k = reciprocal[a];
        auto unpremultiply = [k](std::uint32_t c) { return std::min(255u, (c * k + (1u << 15)) >> 16); };
        const std::uint32_t r = unpremultiply((p >> 16) & 0xFF);
        const std::uint32_t g = unpremultiply((p >> 8) & 0xFF);
        const std::uint32_t b = unpremultiply(p & 0xFF);
        out[x] = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
    SvgRaster raster{SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height),
                     width, height, alphas == 0xff, ++rasterised};
    if (!raster.texture) return {};
    if (!raster.opaque) raster.core = OpaqueCore(straight.data(), width, width, height);
    if (SDL_UpdateTexture(raster.texture, nullptr, straight.data(), width * 4) != 0) {
      SDL_DestroyTexture(raster.texture);
      return {};
    }
    SDL_SetTextureBlendMode(raster.texture, raster.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return raster;
  }

  // A texture of straight-alpha words, as the raster cache keeps them.
  SvgRaster UploadStraight(const SDL_Surface* s) {
    std::uint32_t alphas = 0xff;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) alphas &= row[x] >> 24;
    }
    SvgRaster raster{SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s->w, s->h),
                     s->w, s->h, alphas == 0xff, ++rasterised};
    if (!raster.texture) return {};
    if (!raster.opaque)
      raster.core = OpaqueCore(static_cast<const std::uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h);
    if (SDL_UpdateTexture(raster.texture, nullptr, s->pixels, s->pitch) != 0) {
      SDL_DestroyTexture(raster.texture);
      return {};
    }
    SDL_SetTextureBlendMode(raster.texture, raster.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return raster;
  }

  SvgRaster Rasterise(const std::string& name, RsvgHandle* handle, int width, int height) {
    // A large raster made in an earlier run is read back instead of drawn again.
    const std::string file = artDir + "/" + name + ".svg";
    const bool worthKeeping = width * height >= RasterCache::kMinPixels;
    if (worthKeeping) {
      if (SDL_Surface* kept = RasterCache::Shared().Load(file, width, height)) {
        SvgRaster raster = UploadStraight(kept);
        SDL_FreeSurface(kept);
        if (raster.texture) return raster;
      }
    }
    cairo_surface_t* surface = Draw(name, handle, width, height);
    if (!surface) return {};
    const SvgRaster raster = Upload(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                                    width, height);
    cairo_surface_destroy(surface);
    if (worthKeeping && raster.texture) {
      if (SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
        for (int y = 0; y < height; ++y) {
          std::memcpy(static_cast<unsigned char*>(copy->pixels) + y * copy->pitch,
                      straight.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
        }
        RasterCache::Shared().Keep(file, copy);
      }
    }
    return raster;
  }

  // The upright picture turned `turn` eighths of a degree clockwise on screen (y down) about
  // its centre, resampled bilinearly, in the smallest whole-pixel box around it.
  SvgRaster Turn(cairo_surface_t* picture, int turn) {
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const unsigned char* src = cairo_image_surface_get_data(picture);
    const int pitch = cairo_image_surface_get_stride(picture);
    const double a = turn / static_cast<double>(kTurnSteps) * 3.14159265358979 / 180;
    const double cs = std::cos(a), sn = std::sin(a);
    const int bw = std::max(1, static_cast<int>(std::ceil(std::fabs(w * cs) + std::fabs(h * sn) - 1e-6)));
    const int bh = std::max(1, static_cast<int>(std::ceil(std::fabs(w * sn) + std::fabs(h * cs) - 1e-6)));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(bw) * bh, 0);
    auto at = [&](int x, int y) -> std::uint32_t {
      if (x < 0 || y < 0 || x >= w || y >= h) return 0;
      return reinterpret_cast<const std::uint32_t*>(src + y * pitch)[x];
    };
    // Eight bits of sub-pixel position; the channels of a premultiplied word blend apart.
    constexpr int kOne = 256;
    for (int y = 0; y < bh; ++y) {
      const double Y = y + 0.5 - bh / 2.0;
      // Back from the box to the picture: turned the other way about the centres, a step of
      // the box moving the point by (cs, -sn) in the picture.
      const double X0 = 0.5 - bw / 2.0;
      double u = X0 * cs + Y * sn + w / 2.0 - 0.5, v = -X0 * sn + Y * cs + h / 2.0 - 0.5;
      std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * bw;
      for (int x = 0; x < bw; ++x, u += cs, v -= sn) {
        if (u <= -1 || v <= -1 || u >= w || v >= h) continue;
        const int ui = static_cast<int>(std::floor(u * kOne)), vi = static_cast<int>(std::floor(v * kOne));
        const int x0 = ui >> 8, y0 = vi >> 8;
        const std::uint32_t fx = static_cast<std::uint32_t>(ui & (kOne - 1)), fy = static_cast<std::uint32_t>(vi & (kOne - 1));
        const std::uint32_t p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1), p11 = at(x0 + 1, y0 + 1);
        if ((p00 | p10 | p01 | p11) == 0) continue;
        const std::uint32_t w00 = (kOne - fx) * (kOne - fy), w10 = fx * (kOne - fy), w01 = (kOne - fx) * fy, w11 = fx * fy;
        // Two channels at once, 32 bits apart: each sum stays under 2^24.
        auto spread = [](std::uint32_t p, int shift) {
          return static_cast<std::uint64_t>((p >> shift) & 0xff) | static_cast<std::uint64_t>((p >> (shift + 16)) & 0xff) << 32;
        };
        auto two = [&](int shift) {
          const std::uint64_t c = spread(p00, shift) * w00 + spread(p10, shift) * w10 + spread(p01, shift) * w01 +
                                  spread(p11, shift) * w11;
          const std::uint32_t lo = static_cast<std::uint32_t>(((c & 0xffffffffull) + kOne * kOne / 2) >> 16);
          const std::uint32_t hi = static_cast<std::uint32_t>(((c >> 32) + kOne * kOne / 2) >> 16);
          return std::min(255u, lo) << shift | std::min(255u, hi) << (shift + 16);
        };
        row[x] = two(0) | two(8);
      }
    }
    return Upload(reinterpret_cast<const unsigned char*>(out.data()), bw * 4, bw, bh);
  }
};

SvgCache::SvgCache(SDL_Renderer* renderer, std::string artDir)
    : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  impl_->artDir = std::move(artDir);
}

SvgCache::~SvgCache() = default;

SvgRaster SvgCache::Get(const std::string& name, int width, int height, bool stepped) {
  return GetTurned(name, width, height, 0, stepped);
}

SvgRaster SvgCache::GetTurned(const std::string& name, int width, int height, float degrees, bool stepped) {
  if (width <= 0 || height <= 0 || impl_->failed.contains(name)) return {};
  if (stepped) {
    width = RoundUpToStep(width);
    height = RoundUpToStep(height);
  }
  int turn = static_cast<int>(std::lround(degrees * kTurnSteps)) % kFullTurn;
  if (turn < 0) turn += kFullTurn;
  Key key{name, width, height, turn};
  if (auto it = impl_->textures.find(key); it != impl_->textures.end()) {
    it->second.used = true;
    return it->second.raster;
  }
  RsvgHandle* handle = impl_->Handle(name);
  if (!handle) return {};
  SvgRaster raster;
  if (turn == 0) {
    raster = impl_->Rasterise(name, handle, width, height);
  } else {
    Key upright{name, width, height, 0};
    auto pic = impl_->pictures.find(upright);
    if (pic == impl_->pictures.end()) {
      cairo_surface_t* surface = impl_->Draw(name, handle, width, height);
      if (!surface) return {};
      pic = impl_->pictures.emplace(std::move(upright), Picture{surface, true}).first;
    }
    pic->second.used = true;
    raster = impl_->Turn(pic->second.surface, turn);
  }
  if (!raster.texture) return {};
  raster.spriteWidth = width;
  raster.spriteHeight = height;
  auto placed = impl_->textures.emplace(std::move(key), Entry{raster, true, stepped}).first;
  impl_->byId.emplace(raster.id, &placed->second);
  return raster;
}

SvgRaster SvgCache::GetNear(const std::string& name, int width, int height, float degrees) {
  // Small art is quick to rasterise at each step, and sharper for it.
  if (width * height < kNearMinPixels) return GetTurned(name, width, height, degrees, true);
  int turn = static_cast<int>(std::lround(degrees * kTurnSteps)) % kFullTurn;
  if (turn < 0) turn += kFullTurn;
  // Under the step the size would be rounded up to; never more than twice as large.
  auto near = [](int have, int asked) { return have * 8 >= asked * 7 && have <= asked * 2; };
  Entry* best = nullptr;
  for (auto& [key, entry] : impl_->textures) {
    if (key.turn != turn || !near(key.width, width) || !near(key.height, height) || key.name != name) continue;
    // The smallest that is not under the asked size, else the largest under it.
    auto rank = [&](const Key& k) { return k.width >= width ? k.width - width : 4 * (width - k.width); };
    if (!best || rank(key) < rank({name, best->raster.spriteWidth, best->raster.spriteHeight, turn})) best = &entry;
  }
  if (best) {
    best->used = true;
    return best->raster;
  }
  return GetTurned(name, width, height, degrees, true);
}

bool SvgCache::Keep(const SvgRaster& raster) {
  auto it = impl_->byId.find(raster.id);
  if (it == impl_->byId.end()) return false;
  it->second->used = true;
  return true;
}

void SvgCache::Trim() {
  for (auto& [key, entry] : impl_->textures) entry.idle = entry.used ? 0 : entry.idle + 1;
  std::erase_if(impl_->textures, [this](const auto& entry) {
    const Entry& e = entry.second;
    if (e.used || (e.stepped && e.idle < kSteppedGrace)) return false;
    impl_->byId.erase(e.raster.id);
    SDL_DestroyTexture(e.raster.texture);
    return true;
  });
  for (auto& [key, entry] : impl_->textures) entry.used = false;
  std::erase_if(impl_->pictures, [](auto& entry) {
    if (entry.second.used) return false;
    cairo_surface_destroy(entry.second.surface);
    return true;
  });
  for (auto& [key, picture] : impl_->pictures) picture.used = false;
}

std::size_t SvgCache::CacheSize() const { return impl_->textures.size(); }
std::uint64_t SvgCache::Rasterisations() const { return impl_->rasterised; }

}  // namespace engine::sdl
