#include "engine/sdl/SvgCache.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/Log.h"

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

struct Key {
  std::string name;
  int width;
  int height;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    return std::hash<std::string>{}(k.name) ^ (static_cast<std::size_t>(k.width) * 0x9E3779B1u) ^
           (static_cast<std::size_t>(k.height) << 20);
  }
};

struct Entry {
  SvgRaster raster;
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
  std::uint64_t rasterised = 0;

  ~Impl() {
    for (auto& [key, entry] : textures) SDL_DestroyTexture(entry.raster.texture);
    for (auto& [name, handle] : handles) g_object_unref(handle);
  }

  RsvgHandle* Handle(const std::string& name) {
    if (auto it = handles.find(name); it != handles.end()) return it->second;
    if (failed.contains(name)) return nullptr;
    const std::string path = artDir + "/" + name + ".svg";
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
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

  SvgRaster Rasterise(const std::string& name, RsvgHandle* handle, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return {};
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
      return {};
    }
    cairo_surface_flush(surface);

    SDL_Surface* straight = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!straight) {
      cairo_surface_destroy(surface);
      return {};
    }
    // Cairo stores premultiplied native-endian ARGB words; SDL blends straight alpha. Opaque
    // and clear pixels (most of a large sprite) need no arithmetic; the rest divide through a
    // reciprocal table, since a division per channel costs more than the drawing itself.
    static const auto reciprocal = [] {
      std::array<std::uint32_t, 256> t{};
      for (std::uint32_t a = 1; a < 256; ++a) t[a] = ((255u << 16) + a / 2) / a;
      return t;
    }();
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int srcPitch = cairo_image_surface_get_stride(surface);
    auto* dst = static_cast<unsigned char*>(straight->pixels);
    std::uint32_t alphas = 0xff;  // stays 0xff only while every pixel is opaque
    for (int y = 0; y < height; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(src + y * srcPitch);
      auto* out = reinterpret_cast<std::uint32_t*>(dst + y * straight->pitch);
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
    cairo_surface_destroy(surface);
    SvgRaster raster{SDL_CreateTextureFromSurface(renderer, straight), width, height, alphas == 0xff, ++rasterised};
    SDL_FreeSurface(straight);
    if (raster.texture)
      SDL_SetTextureBlendMode(raster.texture, raster.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return raster;
  }
};

SvgCache::SvgCache(SDL_Renderer* renderer, std::string artDir)
    : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  impl_->artDir = std::move(artDir);
}

SvgCache::~SvgCache() = default;

SvgRaster SvgCache::Get(const std::string& name, int width, int height, bool stepped) {
  if (width <= 0 || height <= 0 || impl_->failed.contains(name)) return {};
  if (stepped) {
    width = RoundUpToStep(width);
    height = RoundUpToStep(height);
  }
  Key key{name, width, height};
  if (auto it = impl_->textures.find(key); it != impl_->textures.end()) {
    it->second.used = true;
    return it->second.raster;
  }
  RsvgHandle* handle = impl_->Handle(name);
  if (!handle) return {};
  const SvgRaster raster = impl_->Rasterise(name, handle, width, height);
  if (!raster.texture) return {};
  auto placed = impl_->textures.emplace(std::move(key), Entry{raster, true}).first;
  impl_->byId.emplace(raster.id, &placed->second);
  return raster;
}

bool SvgCache::Keep(const SvgRaster& raster) {
  auto it = impl_->byId.find(raster.id);
  if (it == impl_->byId.end()) return false;
  it->second->used = true;
  return true;
}

void SvgCache::Trim() {
  std::erase_if(impl_->textures, [this](auto& entry) {
    if (entry.second.used) return false;
    impl_->byId.erase(entry.second.raster.id);
    SDL_DestroyTexture(entry.second.raster.texture);
    return true;
  });
  for (auto& [key, entry] : impl_->textures) entry.used = false;
}

std::size_t SvgCache::CacheSize() const { return impl_->textures.size(); }

}  // namespace engine::sdl
