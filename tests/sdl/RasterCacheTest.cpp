#include "engine/sdl/RasterCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "SoftwareCanvas.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::RasterCache;

// A folder of its own with one small SVG file, and rasters to keep for it.
class RasterCacheTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side apart, and removing the folder first
  // clears what an aborted run may have left. The cache subfolder is not created here, so a test
  // starts without one.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kavo_raster_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    svg_ = (dir_ / "bg.svg").string();
    WriteSvg("#123456");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteSvg(const std::string& colour) {
    // The stream is a temporary that closes at the end of the statement, so the new content is in
    // the file before the next line runs.
    std::ofstream(svg_) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
                           "height=\"10\" fill=\""
                        << colour << "\"/></svg>";
  }
  std::string Folder() const { return (dir_ / "cache").string(); }

  // A raster with a different value in every pixel, so any mix-up shows.
  static SDL_Surface* Raster(int w, int h, std::uint32_t seed) {
    // The caller owns the surface: the tests free it themselves unless they hand it to Keep, which
    // leaves it to the cache.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
      // The pitch is in bytes and may exceed the width, so the row is found with a byte pointer
      // before the cast.
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
      // The step between pixels is odd, so the 32-bit values don't repeat within an image even
      // after wrapping around.
      for (int x = 0; x < w; ++x) row[x] = seed * 2654435761u + static_cast<std::uint32_t>(y * w + x) * 40503u;
    }
    return s;
  }
  static bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    // A null surface counts as different, so a miss fails the test instead of crashing it.
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<const unsigned char*>(a->pixels) + y * a->pitch,
                      static_cast<const unsigned char*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
        return false;
    return true;
  }
  // Counts only finished .raster files; a folder not yet created counts as empty.
  std::size_t Entries() const {
    std::size_t n = 0;
    if (fs::exists(Folder()))
      for (const auto& e : fs::directory_iterator(Folder())) n += e.path().extension() == ".raster";
    return n;
  }

  fs::path dir_;
  std::string svg_;
};

TEST_F(RasterCacheTest, AKeptRasterComesBackPixelForPixel) {
  RasterCache cache(Folder());
  // The same seed gives the same pixels, so this copy serves as the reference while its twin goes
  // to the cache.
  SDL_Surface* raster = Raster(300, 260, 1);
  EXPECT_EQ(cache.Load(svg_, 300, 260), nullptr);
  cache.Keep(svg_, Raster(300, 260, 1));
  cache.Flush();
  SDL_Surface* back = cache.Load(svg_, 300, 260);
  EXPECT_TRUE(SamePixels(raster, back));
  // Another cache on the same folder, as on the next start.
  RasterCache next(Folder());
  SDL_Surface* again = next.Load(svg_, 300, 260);
  EXPECT_TRUE(SamePixels(raster, again));
  SDL_FreeSurface(again);
  SDL_FreeSurface(back);
  SDL_FreeSurface(raster);
}

struct MissCase {
  const char* what;
  int width, height;
  bool editSvg;
};

TEST_F(RasterCacheTest, AnythingElseThanTheStoredFileAndSizeMisses) {
  const MissCase cases[] = {
      {"another width", 301, 260, false},
      {"another height", 300, 259, false},
      {"the file edited", 300, 260, true},
  };
  for (const MissCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The SVG and its raster are stored anew for each case, so that only the one named difference
    // can cause the miss.
    WriteSvg("#123456");
    RasterCache cache(Folder());
    cache.Keep(svg_, Raster(300, 260, 2));
    cache.Flush();
    // Only one digit changes and the file keeps its length, so comparing file sizes would not
    // notice the edit.
    if (c.editSvg) WriteSvg("#123457");
    EXPECT_EQ(cache.Load(svg_, c.width, c.height), nullptr);
  }
  EXPECT_EQ(RasterCache(Folder()).Load((dir_ / "missing.svg").string(), 300, 260), nullptr);
}

TEST_F(RasterCacheTest, ADamagedEntryMissesInsteadOfShowingGarbage) {
  RasterCache cache(Folder());
  cache.Keep(svg_, Raster(300, 260, 3));
  cache.Flush();
  ASSERT_EQ(Entries(), 1u);
  // This path is used in both rounds, which relies on the same file and size being stored under
  // the same name again.
  const fs::path entry = fs::directory_iterator(Folder())->path();
  for (const char* damage : {"truncated", "header"}) {
    SCOPED_TRACE(damage);
    // Stores the entry afresh, so the second kind of damage is not hidden by the first.
    cache.Keep(svg_, Raster(300, 260, 3));
    cache.Flush();
    if (std::string(damage) == "truncated") {
      fs::resize_file(entry, fs::file_size(entry) - 1);
    } else {
      // Opening for both reading and writing keeps the content. One byte near the start changes
      // while the length stays right, which a length check would not catch.
      std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(9);
      f.put('\x7f');
    }
    EXPECT_EQ(cache.Load(svg_, 300, 260), nullptr);
  }
}

// Pixels garbled on disk, with the header whole: the entry is dropped, not shown, and the
// next raster kept for it is read back as kept.
TEST_F(RasterCacheTest, AGarbledEntryIsDroppedAndStoredAfresh) {
  RasterCache cache(Folder());
  cache.Keep(svg_, Raster(300, 260, 8));
  cache.Flush();
  ASSERT_EQ(Entries(), 1u);
  const fs::path entry = fs::directory_iterator(Folder())->path();
  for (const std::uintmax_t at : {std::uintmax_t{64}, fs::file_size(entry) / 2, fs::file_size(entry) - 1}) {
    SCOPED_TRACE(at);
    {
      std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
      f.seekg(static_cast<std::streamoff>(at));
      const char was = static_cast<char>(f.get());
      f.seekp(static_cast<std::streamoff>(at));
      f.put(static_cast<char>(was ^ 0x10));
    }
    EXPECT_EQ(cache.Load(svg_, 300, 260), nullptr);
    EXPECT_EQ(Entries(), 0u) << "the garbled entry is gone";
    cache.Keep(svg_, Raster(300, 260, 8));
    cache.Flush();
    SDL_Surface* raster = Raster(300, 260, 8);
    SDL_Surface* back = cache.Load(svg_, 300, 260);
    EXPECT_TRUE(SamePixels(raster, back));
    SDL_FreeSurface(back);
    SDL_FreeSurface(raster);
  }
}

// Part files of killed runs are swept when a cache opens the folder; a running copy's is kept.
TEST_F(RasterCacheTest, PartFilesOfRunsNoLongerAliveAreSweptAtTheStart) {
  fs::create_directories(Folder());
  // A pid above the kernel's largest is no running process.
  const std::string dead = "abc-300x260.raster.part99999999";
  const std::string alive = "abc-300x260.raster.part" + std::to_string(::getpid());
  const std::string garbledName = "abc-300x260.raster.partxyz";
  const std::string other = "notes.txt";
  for (const std::string& name : {dead, alive, garbledName, other}) std::ofstream(fs::path(Folder()) / name) << "half";
  RasterCache cache(Folder());
  EXPECT_FALSE(fs::exists(fs::path(Folder()) / dead));
  EXPECT_FALSE(fs::exists(fs::path(Folder()) / garbledName));
  EXPECT_TRUE(fs::exists(fs::path(Folder()) / alive));
  EXPECT_TRUE(fs::exists(fs::path(Folder()) / other));
}

TEST_F(RasterCacheTest, SmallRastersAreNotKept) {
  RasterCache cache(Folder());
  // 64 x 64 pixels take 16,384 bytes, against 312,000 for the 300 x 260 rasters of the other
  // tests.
  cache.Keep(svg_, Raster(64, 64, 4));
  cache.Flush();
  EXPECT_EQ(Entries(), 0u);
  EXPECT_EQ(cache.Load(svg_, 64, 64), nullptr);
}

// Over its budget the folder drops the entry used longest ago; reading an entry counts as a use.
TEST_F(RasterCacheTest, OverBudgetTheLeastRecentlyUsedGo) {
  // One entry is 312,000 bytes of pixels plus 64 to spare, so the budget of 624,128 bytes holds
  // two entries and a third exceeds it.
  const std::size_t entryBytes = 300 * 260 * 4 + 64;
  RasterCache cache(Folder(), 2 * entryBytes);
  // The path stays the same and only the content changes, yet each colour becomes an entry of its
  // own.
  auto store = [&](const char* colour) {
    WriteSvg(colour);
    cache.Keep(svg_, Raster(300, 260, 5));
    cache.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // distinct modification times
  };
  store("#000001");
  store("#000002");
  WriteSvg("#000001");
  SDL_Surface* used = cache.Load(svg_, 300, 260);  // the first is now the newest
  ASSERT_NE(used, nullptr);
  SDL_FreeSurface(used);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  store("#000003");
  EXPECT_EQ(Entries(), 2u);
  for (const char* colour : {"#000001", "#000003"}) {
    WriteSvg(colour);
    SDL_Surface* back = cache.Load(svg_, 300, 260);
    EXPECT_NE(back, nullptr) << colour;
    SDL_FreeSurface(back);
  }
  // Bringing back the old content would find its entry again if it were still there.
  WriteSvg("#000002");
  EXPECT_EQ(cache.Load(svg_, 300, 260), nullptr);
}

// An entry last used by a run with the clock in 2099 is stamped now at the next sweep, so it
// ages from then on instead of looking newest until 2099.
TEST_F(RasterCacheTest, AUseStampedInTheFutureAgesFromNow) {
  const std::size_t entryBytes = 300 * 260 * 4 + 64;
  RasterCache cache(Folder(), 2 * entryBytes);
  auto store = [&](const char* colour) {
    WriteSvg(colour);
    cache.Keep(svg_, Raster(300, 260, 9));
    cache.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  store("#000001");
  const fs::path ahead = fs::directory_iterator(Folder())->path();
  fs::last_write_time(ahead, fs::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 70));
  store("#000002");  // the sweep under budget stamps the entry of 2099 now
  EXPECT_LE(fs::last_write_time(ahead), fs::file_time_type::clock::now());
  store("#000003");
  store("#000004");  // over budget twice: the two oldest uses go, the one of 2099 with them
  EXPECT_FALSE(fs::exists(ahead));
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(RasterCacheTest, ATextureIsMadeFromAStoredRaster) {
  kavo_test::SoftwareCanvas canvas(300, 260);
  RasterCache cache(Folder());
  EXPECT_EQ(cache.LoadTexture(canvas.renderer(), svg_, 300, 260), nullptr);
  cache.Keep(svg_, Raster(300, 260, 6));
  cache.Flush();
  SDL_Texture* texture = cache.LoadTexture(canvas.renderer(), svg_, 300, 260);
  ASSERT_NE(texture, nullptr);
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 260);
  // SDL creates textures with blending off, and transparent parts would then cover what lies
  // below, so the cache has to switch it on.
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(texture, &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
  SDL_DestroyTexture(texture);
}

// What is handed over is written even when the cache goes right after, as at exit.
TEST_F(RasterCacheTest, WritesUnderWayFinishBeforeTheCacheGoes) {
  {
    // There is deliberately no Flush: leaving the block destroys the cache, which must wait for
    // the write.
    RasterCache cache(Folder());
    cache.Keep(svg_, Raster(300, 260, 7));
  }
  SDL_Surface* raster = Raster(300, 260, 7);
  SDL_Surface* back = RasterCache(Folder()).Load(svg_, 300, 260);
  EXPECT_TRUE(SamePixels(raster, back));
  SDL_FreeSurface(back);
  SDL_FreeSurface(raster);
}

}  // namespace
