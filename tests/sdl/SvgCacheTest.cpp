#include "engine/sdl/SvgCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "SoftwareCanvas.h"
#include "engine/Log.h"

namespace {

using engine::sdl::SvgCache;
using engine::sdl::SvgRaster;
using kavo_test::Rgba;
using kavo_test::SoftwareCanvas;

class SvgCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kavo_svg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // A blue square with a red disc in the middle, drawn at a 20 x 10 viewBox: the disc
    // turns into an ellipse when stretched, the corners stay blue.
    Write("badge",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
          R"(<rect width="20" height="10" fill="#2060c0"/><circle cx="10" cy="5" r="3" fill="#ff0000"/></svg>)");
    // Half-transparent red: the edge case for premultiplied alpha.
    Write("glass",
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8">)"
          R"(<rect width="8" height="8" fill="#ff0000" fill-opacity="0.5"/></svg>)");
    Write("broken", "<svg this is not xml");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / (name + ".svg")) << text;
  }

  static void Size(SDL_Texture* texture, int* w, int* h) {
    SDL_QueryTexture(texture, nullptr, nullptr, w, h);
  }

  SoftwareCanvas canvas_{256, 256};
  std::filesystem::path dir_;
};

TEST_F(SvgCacheTest, RasterisesToTheAskedSizeWithItsColours) {
  SvgCache svg(canvas_.renderer(), dir_.string());
  SDL_Texture* texture = svg.Get("badge", 64, 48).texture;
  ASSERT_NE(texture, nullptr);
  int w = 0, h = 0;
  Size(texture, &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  canvas_.Draw(texture, {0, 0, 0, 255});
  const Rgba centre = canvas_.At(32, 24);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  const Rgba corner = canvas_.At(2, 2);
  EXPECT_EQ(corner.r, 0x20);
  EXPECT_EQ(corner.g, 0x60);
  EXPECT_EQ(corner.b, 0xc0);
  // Stretched over the whole rect, not letterboxed: the far corner is blue too.
  EXPECT_EQ(canvas_.At(61, 45).b, 0xc0);
}

TEST_F(SvgCacheTest, HalfTransparentArtBlendsAsStraightAlpha) {
  SvgCache svg(canvas_.renderer(), dir_.string());
  SDL_Texture* texture = svg.Get("glass", 16, 16).texture;
  ASSERT_NE(texture, nullptr);
  canvas_.Draw(texture, {255, 255, 255, 255});
  // 50% red over white; left premultiplied it would come out darker (about 191).
  const Rgba p = canvas_.At(8, 8);
  EXPECT_NEAR(p.r, 255, 2);
  EXPECT_NEAR(p.g, 128, 3);
  EXPECT_NEAR(p.b, 128, 3);
}

TEST_F(SvgCacheTest, StillSizesAreExactAndSizesInMotionShareSteppedRasters) {
  SvgCache svg(canvas_.renderer(), dir_.string());
  // Drawn still, every size gets its own raster of exactly that size: no scaling when drawn.
  for (auto [w, h] : {std::pair{59, 51}, std::pair{60, 52}, std::pair{450, 975}, std::pair{5, 3}}) {
    const SvgRaster r = svg.Get("badge", w, h);
    ASSERT_NE(r.texture, nullptr);
    int tw = 0, th = 0;
    Size(r.texture, &tw, &th);
    EXPECT_EQ(tw, w);
    EXPECT_EQ(th, h);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
  }
  EXPECT_NE(svg.Get("badge", 59, 51).texture, svg.Get("badge", 60, 52).texture);
  // In motion, nearby sizes share one raster a little larger than asked.
  const SvgRaster a = svg.Get("badge", 100, 50, true);
  ASSERT_NE(a.texture, nullptr);
  EXPECT_GE(a.width, 100);
  EXPECT_LE(a.width, 113);
  EXPECT_GE(a.height, 50);
  EXPECT_LE(a.height, 57);
  EXPECT_EQ(svg.Get("badge", 101, 51, true).texture, a.texture);
  EXPECT_EQ(svg.Get("badge", 100, 50, true).texture, a.texture);
  EXPECT_NE(svg.Get("badge", 200, 100, true).texture, a.texture);
  const SvgRaster tiny = svg.Get("badge", 5, 3, true);
  EXPECT_EQ(tiny.width, 5);
  EXPECT_EQ(tiny.height, 3);
}

TEST_F(SvgCacheTest, KnowsWhichRastersAreOpaque) {
  Write("disc", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><circle cx="4" cy="4" r="4"/></svg>)");
  SvgCache svg(canvas_.renderer(), dir_.string());
  EXPECT_TRUE(svg.Get("badge", 64, 48).opaque);    // a filled rectangle to every edge
  EXPECT_FALSE(svg.Get("glass", 16, 16).opaque);   // half transparent
  EXPECT_FALSE(svg.Get("disc", 16, 16).opaque);    // clear corners
  // Opaque art is copied rather than blended unless asked otherwise.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(svg.Get("badge", 64, 48).texture, &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
  SDL_GetTextureBlendMode(svg.Get("disc", 16, 16).texture, &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
}

TEST_F(SvgCacheTest, FindsTheOpaqueMiddleOfArtWithAClearRim) {
  Write("card", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="80">)"
                R"(<rect x="4" y="4" width="192" height="72" rx="20" fill="#e0e0ff"/></svg>)");
  Write("disc", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><circle cx="4" cy="4" r="4"/></svg>)");
  SvgCache svg(canvas_.renderer(), dir_.string());
  const SvgRaster card = svg.Get("card", 200, 80);
  ASSERT_FALSE(card.opaque);
  // Most of the card, inside its rounded rim, and every pixel of it opaque.
  EXPECT_GE(card.core.w * card.core.h, 200 * 80 / 2);
  EXPECT_GE(card.core.x, 4);
  EXPECT_GE(card.core.y, 4);
  EXPECT_LE(card.core.x + card.core.w, 196);
  EXPECT_LE(card.core.y + card.core.h, 76);
  // Too small or clear in the middle: none.
  EXPECT_EQ(svg.Get("disc", 8, 8).core.w, 0);
  EXPECT_EQ(svg.Get("glass", 64, 64).core.w, 0);
  // Opaque throughout: drawn whole without blending, no middle needed.
  EXPECT_EQ(svg.Get("badge", 64, 48).core.w, 0);
}

TEST_F(SvgCacheTest, TrimDropsWhatWasNotUsedSinceTheLastTrim) {
  SvgCache svg(canvas_.renderer(), dir_.string());
  SDL_Texture* kept = svg.Get("badge", 40, 20).texture;
  svg.Get("badge", 80, 40);
  svg.Trim();
  EXPECT_EQ(svg.CacheSize(), 2u);
  EXPECT_EQ(svg.Get("badge", 40, 20).texture, kept);
  svg.Trim();
  EXPECT_EQ(svg.CacheSize(), 1u);
  EXPECT_EQ(svg.Get("badge", 40, 20).texture, kept);
  svg.Trim();
  svg.Trim();
  EXPECT_EQ(svg.CacheSize(), 0u);
}

// Cells bouncing out of step take turns at a few stepped sizes: a step left for a while is
// still there when the next one comes back to it, and goes once nothing has for half a second.
TEST_F(SvgCacheTest, AStepStaysAWhileUnusedAndAnExactSizeDoesNot) {
  SvgCache svg(canvas_.renderer(), dir_.string());
  const SvgRaster step = svg.Get("badge", 61, 45, true);
  svg.Get("badge", 61, 45);
  const std::uint64_t made = svg.Rasterisations();
  for (int i = 0; i < 29; ++i) svg.Trim();
  EXPECT_EQ(svg.CacheSize(), 1u);
  EXPECT_EQ(svg.Get("badge", 61, 45, true).id, step.id);
  EXPECT_EQ(svg.Rasterisations(), made);
  for (int i = 0; i < 30; ++i) svg.Trim();
  EXPECT_EQ(svg.CacheSize(), 1u);
  EXPECT_TRUE(svg.Keep(step)) << "kept while unused";
  for (int i = 0; i < 31; ++i) svg.Trim();
  EXPECT_EQ(svg.CacheSize(), 0u);
  EXPECT_FALSE(svg.Keep(step));
}

// Art in motion takes a raster already made near its size: from a step under it to twice it,
// at the same turn, the closest one not under it first; small art always gets its own step.
TEST_F(SvgCacheTest, ArtInMotionIsScaledFromARasterMadeNearItsSize) {
  struct Case {
    const char* what;
    int made, asked;
    float madeTurn, askedTurn;
    int expect;  // the width given back
  };
  const Case cases[] = {
      {"larger, up to twice", 160, 100, 0, 0, 160},
      {"a little smaller", 150, 160, 0, 0, 150},
      {"more than twice", 210, 100, 0, 0, 104},
      {"too much smaller", 100, 160, 0, 0, 160},
      {"another turn", 160, 100, 12, 0, 104},
      {"the same turn", 160, 100, 12, 12, 160},
      {"small art", 40, 30, 0, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SvgCache svg(canvas_.renderer(), dir_.string());
    svg.GetTurned("badge", c.made, c.made, c.madeTurn);
    const std::uint64_t made = svg.Rasterisations();
    const SvgRaster r = svg.GetNear("badge", c.asked, c.asked, c.askedTurn);
    EXPECT_EQ(r.spriteWidth, c.expect);
    EXPECT_EQ(svg.Rasterisations() - made, c.expect == c.made ? 0u : 1u);
  }
}

TEST_F(SvgCacheTest, MissingOrBrokenFilesGiveNothingAndLogOnce) {
  SvgCache svg(canvas_.renderer(), dir_.string());
  for (const char* name : {"nosuchsprite", "broken"}) {
    SCOPED_TRACE(name);
    engine::LogCapture log;
    EXPECT_EQ(svg.Get(name, 32, 32).texture, nullptr);
    EXPECT_EQ(svg.Get(name, 32, 32).texture, nullptr);
    EXPECT_EQ(svg.Get(name, 64, 64, true).texture, nullptr);
    EXPECT_EQ(log.Count(name), 1u);
  }
  EXPECT_EQ(svg.Get("badge", 0, 10).texture, nullptr);
}

// Art librsvg must never see: entities that grow quadratically as they expand (a few
// kilobytes of them once took 24 GB), and a file far larger than any sprite. Each is refused
// once, with the reason, and the rest of the art still draws.
TEST_F(SvgCacheTest, EntityDeclarationsAndHugeFilesAreRefusedBeforeParsing) {
  const std::string laugh(4000, 'a');
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"" + laugh + "\">]>"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>";
  for (int i = 0; i < 4000; ++i) laughs += "&a;";
  Write("laughs", laughs + "</text></svg>");
  Write("huge", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--" +
                    std::string(std::size_t{1} << 20, ' ') + "--><rect width=\"10\" height=\"10\"/></svg>");
  SvgCache svg(canvas_.renderer(), dir_.string());
  const struct {
    const char* name;
    const char* says;
  } cases[] = {{"laughs", "it declares entities"}, {"huge", "more than the 1048576 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_EQ(svg.Get(c.name, 32, 32).texture, nullptr);
    EXPECT_EQ(svg.Get(c.name, 32, 32).texture, nullptr);
    EXPECT_EQ(log.Count(c.says), 1u);
  }
  EXPECT_NE(svg.Get("badge", 32, 32).texture, nullptr);
}

}  // namespace
