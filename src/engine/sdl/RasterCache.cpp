#include "engine/sdl/RasterCache.h"

#include <cairo.h>
#include <glib.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 4> kMagic{'K', 'V', 'R', 'C'};
// Format 2 added the checksum of the pixels; entries of format 1 miss and age out.
constexpr std::uint32_t kFormat = 2;

struct Header {
  std::array<char, 4> magic;
  std::uint32_t format;
  std::uint32_t width, height;
  std::uint64_t svgBytes;
  std::array<unsigned char, 32> digest;
  std::uint64_t pixelSum;
};

// A quick sum of the pixel rows: it must cost a small part of reading them, and only has to
// catch a disk's or a copy's damage, not an attacker.
class PixelSum {
 public:
  void Add(const unsigned char* bytes, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes + i, 8);
      Mix(w);
    }
    for (; i < n; ++i) Mix(bytes[i]);
  }
  std::uint64_t Value() const { return h_ ^ (h_ >> 31); }

 private:
  void Mix(std::uint64_t w) {
    h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  std::uint64_t h_ = 0x6B61766F72617374ull;
};

using Digest = std::array<unsigned char, 32>;

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The same document drawn by another librsvg or cairo may differ, so their versions are part
// of the key along with the bytes.
Digest DigestOf(const std::string& svg) {
  const std::string versions = "kavo raster " + std::to_string(kFormat) + " librsvg " +
                               std::to_string(rsvg_major_version) + "." + std::to_string(rsvg_minor_version) +
                               "." + std::to_string(rsvg_micro_version) + " cairo " + cairo_version_string() + "\n";
  // The version line is hashed before the SVG bytes. SHA-256 yields 32 bytes, exactly the size of
  // Digest, and GLib needs that capacity passed in through length.
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(versions.data()), static_cast<gssize>(versions.size()));
  g_checksum_update(sum, reinterpret_cast<const guchar*>(svg.data()), static_cast<gssize>(svg.size()));
  Digest d{};
  gsize length = d.size();
  g_checksum_get_digest(sum, d.data(), &length);
  g_checksum_free(sum);
  return d;
}

// Uses the first 12 digest bytes, giving 24 hex digits, then the size, as in "<24
// digits>-1080x1920.raster". The name is only a shortened key; Load compares the full digest from
// the header.
std::string EntryName(const Digest& d, int width, int height) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::size_t i = 0; i < 12; ++i) {
    name.push_back(kHex[d[i] >> 4]);
    name.push_back(kHex[d[i] & 15]);
  }
  return name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".raster";
}

// Four bytes per pixel, widened before multiplying so that the product is not computed in int. A
// 1080x1920 raster takes 8,294,400 bytes.
std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// A part file a killed run left: "<entry>.raster.part<pid>", the pid no longer running.
bool LeftByADeadRun(const fs::path& file) {
  const std::string name = file.filename().string();
  const auto at = name.rfind(".raster.part");
  if (at == std::string::npos) return false;
  const std::string digits = name.substr(at + std::strlen(".raster.part"));
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return true;
  const auto pid = static_cast<pid_t>(std::stol(digits));
  return pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
}

// The limit is on area, not on either side: 512x128 is exactly 65,536 pixels and qualifies, while
// 255x257 is 65,535 and does not. Zero and negative sizes are refused first.
bool Worth(int width, int height) {
  return width > 0 && height > 0 &&
         static_cast<long long>(width) * height >= static_cast<long long>(RasterCache::kMinPixels);
}

}  // namespace

// The lock guards jobs, busy and stop. Keep and the destructor signal wake for the worker; the
// worker signals done for Flush. Queued surfaces belong to the queue until the worker frees them.
struct RasterCache::Pending {
  std::mutex lock;
  std::condition_variable wake, done;
  std::deque<std::pair<std::string, SDL_Surface*>> jobs;
  bool busy = false;
  bool stop = false;
  std::thread worker;
};

RasterCache::RasterCache(std::string folder, std::size_t budgetBytes)
    : folder_(std::move(folder)), budget_(budgetBytes), pending_(std::make_unique<Pending>()) {
  SweepLeftovers();
}

void RasterCache::SweepLeftovers() {
  // The budget counts only whole entries, so what killed runs left half written would stay
  // for ever; a part file of a copy still running is left to it.
  if (folder_.empty()) return;
  std::error_code ec;
  int swept = 0;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    std::error_code removeError;
    if (entry.is_regular_file(removeError) && LeftByADeadRun(entry.path()) && fs::remove(entry.path(), removeError)) ++swept;
  }
  if (swept > 0) Debug::Log("The raster cache removed " + std::to_string(swept) + " part files left by earlier runs");
}

// The worker returns only once the queue is empty, so jobs still waiting are written before the
// join completes. If nothing was ever queued there is no thread to join.
RasterCache::~RasterCache() {
  {
    std::lock_guard guard(pending_->lock);
    pending_->stop = true;
  }
  pending_->wake.notify_all();
  if (pending_->worker.joinable()) pending_->worker.join();
}

// Ownership passes in on every path: a refused raster is freed here, an accepted one by the worker
// after writing. The caller must not touch the surface afterwards.
void RasterCache::Keep(const std::string& svgPath, SDL_Surface* raster) {
  if (!raster) return;
  if (folder_.empty() || raster->format->format != SDL_PIXELFORMAT_ARGB8888 || !Worth(raster->w, raster->h)) {
    SDL_FreeSurface(raster);
    return;
  }
  {
    std::lock_guard guard(pending_->lock);
    pending_->jobs.emplace_back(svgPath, raster);
    // Started under the lock, so simultaneous calls cannot start two workers. The new thread waits
    // for this lock before it looks at the queue.
    if (!pending_->worker.joinable()) pending_->worker = std::thread([this] { Work(); });
  }
  pending_->wake.notify_one();
}

void RasterCache::Flush() {
  std::unique_lock guard(pending_->lock);
  // An empty queue is not enough, because the worker removes a job before writing it; busy covers
  // that interval.
  pending_->done.wait(guard, [this] { return pending_->jobs.empty() && !pending_->busy; });
}

void RasterCache::Work() {
  std::unique_lock guard(pending_->lock);
  for (;;) {
    pending_->wake.wait(guard, [this] { return pending_->stop || !pending_->jobs.empty(); });
    if (pending_->jobs.empty()) return;  // stopping, with nothing left to write
    auto [path, raster] = pending_->jobs.front();
    pending_->jobs.pop_front();
    pending_->busy = true;
    // Writing without the lock lets Keep add jobs while the disk is busy. The path and pointer
    // were copied out of the queue, so new jobs cannot disturb them.
    guard.unlock();
    Write(path, raster);
    SDL_FreeSurface(raster);
    guard.lock();
    pending_->busy = false;
    pending_->done.notify_all();
  }
}

SDL_Surface* RasterCache::Load(const std::string& svgPath, int width, int height) {
  if (folder_.empty() || !Worth(width, height)) return nullptr;
  std::string svg;
  if (!ReadFile(svgPath, svg)) return nullptr;
  const Digest digest = DigestOf(svg);
  const std::string path = folder_ + "/" + EntryName(digest, width, height);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  Header header{};
  struct stat info {};
  bool ok = std::fread(&header, sizeof header, 1, file) == 1 && header.magic == kMagic && header.format == kFormat &&
            header.width == static_cast<std::uint32_t>(width) && header.height == static_cast<std::uint32_t>(height) &&
            header.svgBytes == svg.size() && header.digest == digest && fstat(fileno(file), &info) == 0 &&
            static_cast<std::size_t>(info.st_size) == sizeof header + PixelBytes(width, height);
  SDL_Surface* raster = ok ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (raster) {
    const auto row = static_cast<std::size_t>(width) * 4;
    auto* pixels = static_cast<unsigned char*>(raster->pixels);
    if (static_cast<std::size_t>(raster->pitch) == row) {
      ok = std::fread(pixels, row, static_cast<std::size_t>(height), file) == static_cast<std::size_t>(height);
    } else {
      for (int y = 0; ok && y < height; ++y)
        ok = std::fread(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster->pitch), row, 1, file) == 1;
    }
  }
  std::fclose(file);
  if (ok) {
    // A garbled entry would show at every start (and its use would keep it from ageing out):
    // it is dropped, so the sprite is drawn again and stored afresh.
    PixelSum sum;
    const auto* pixels = static_cast<const unsigned char*>(raster->pixels);
    for (int y = 0; y < height; ++y)
      sum.Add(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster->pitch), static_cast<std::size_t>(width) * 4);
    if (sum.Value() != header.pixelSum) {
      ok = false;
      std::error_code ec;
      fs::remove(path, ec);
      Debug::LogWarning("The raster cache dropped a damaged entry " + path);
    }
  }
  if (!ok) {
    if (raster) SDL_FreeSurface(raster);
    return nullptr;
  }
  // Recently used entries are the last to go when the folder is over its budget.
  std::error_code ec;
  fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
  return raster;
}

SDL_Texture* RasterCache::LoadTexture(SDL_Renderer* renderer, const std::string& svgPath, int width, int height) {
  SDL_Surface* raster = Load(svgPath, width, height);
  if (!raster) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, raster);
  // The texture has its own copy of the pixels, so the surface is freed whether or not the texture
  // was created.
  SDL_FreeSurface(raster);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void RasterCache::Write(const std::string& svgPath, const SDL_Surface* raster) {
  std::string svg;
  if (!ReadFile(svgPath, svg)) return;
  const Digest digest = DigestOf(svg);
  const std::string name = EntryName(digest, raster->w, raster->h);
  const std::string path = folder_ + "/" + name;
  const std::string temporary = path + ".part" + std::to_string(::getpid());
  std::error_code ec;
  fs::create_directories(folder_, ec);
  bool ok = false;
  if (FILE* file = std::fopen(temporary.c_str(), "wb")) {
    const auto row = static_cast<std::size_t>(raster->w) * 4;
    const auto* pixels = static_cast<const unsigned char*>(raster->pixels);
    PixelSum sum;
    for (int y = 0; y < raster->h; ++y) sum.Add(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster->pitch), row);
    Header header{kMagic,     kFormat, static_cast<std::uint32_t>(raster->w), static_cast<std::uint32_t>(raster->h),
                  svg.size(), digest,  sum.Value()};
    ok = std::fwrite(&header, sizeof header, 1, file) == 1;
    for (int y = 0; ok && y < raster->h; ++y)
      ok = std::fwrite(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster->pitch), row, 1, file) == 1;
    ok = std::fclose(file) == 0 && ok;
  }
  if (ok) fs::rename(temporary, path, ec);
  if (!ok || ec) {
    fs::remove(temporary, ec);
    if (!failureLogged_) {
      failureLogged_ = true;
      Debug::LogWarning("The raster cache cannot write to " + folder_);
    }
    return;
  }

  // Over budget: the least recently used entries go, never the one just written.
  struct Kept {
    fs::file_time_type used;
    std::uintmax_t bytes;
    fs::path path;
  };
  std::vector<Kept> kept;
  std::uintmax_t total = 0;
  const fs::file_time_type now = fs::file_time_type::clock::now();
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    if (entry.path().extension() != ".raster") continue;
    const std::uintmax_t bytes = entry.file_size(ec);
    if (ec) continue;
    fs::file_time_type used = entry.last_write_time(ec);
    if (used > now) {
      // A use stamped by a run with the clock ahead counts as a use now, and ages from here;
      // left as it was, it would look newest until that date.
      used = now;
      fs::last_write_time(entry.path(), now, ec);
    }
    kept.push_back({used, bytes, entry.path()});
    total += bytes;
  }
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
  for (const Kept& k : kept) {
    if (total <= budget_) break;
    if (k.path.filename() == name) continue;
    if (fs::remove(k.path, ec)) total -= k.bytes;
  }
}

RasterCache& RasterCache::Shared() {
  // No cache folder (no home, or it cannot be made): the cache stays off.
  static const std::string base = Application::CachePath();
  // Built on first use and destroyed at normal program exit, where the destructor finishes queued
  // writes. An empty folder name makes Load miss and Keep free its surface at once.
  static RasterCache cache(base.empty() ? std::string() : base + "/rasters");
  return cache;
}

}  // namespace engine::sdl
