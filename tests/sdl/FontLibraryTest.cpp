/*
 * Checks the font library through a software canvas whose pixels can be read back, so measured
 * widths, texture sizes and actual ink are compared with each other. The fixture keeps one canvas
 * and one library for the whole suite; a test renders a request, draws the returned texture on
 * black and then scans the pixels. Because the canvas is shared, a scan must follow its own draw
 * before anything else is drawn. The library's text cache and its looked-up faces also live on
 * from test to test, so the cache test empties the cache first and the lookup test builds a
 * library of its own.
 */
#include "engine/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SoftwareCanvas.h"
#include "engine/Log.h"

namespace {

using engine::sdl::FontLibrary;
using engine::sdl::HAlign;
using engine::sdl::RenderedText;
using engine::sdl::TextRequest;
using kavo_test::Rgba;
using kavo_test::SoftwareCanvas;

// Decodes UTF-8 by hand: the lead byte gives the sequence length and the top bits, and each
// further byte adds six bits. For "ő", bytes C5 91, the length is 2, cp starts as 5 and becomes (5
// << 6) | 0x11 = 0x151. The input must be well-formed UTF-8, because continuation bytes are not
// checked.
std::u32string ToUtf32(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The shifts match the lead-byte patterns 110xxxxx (6) and 1110xxxx (14); whatever is left
    // counts as a four-byte lead.
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Pads to at least four digits, so U+0151 keeps its leading zero. Even eight hex digits with the
// prefix and the terminator need only 11 of the 16 bytes.
std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// Resolving the chains walks fontconfig's whole font list; do it once for all tests.
class FontLibraryTest : public ::testing::Test {
 protected:
  // The canvas has to come first, since the library is built on its renderer.
  static void SetUpTestSuite() {
    canvas_ = new SoftwareCanvas(1024, 512);
    fonts_ = new FontLibrary(canvas_->renderer());
  }
  // Reverse order of creation: the library goes while the renderer it was given still exists.
  static void TearDownTestSuite() {
    delete fonts_;
    delete canvas_;
    fonts_ = nullptr;
    canvas_ = nullptr;
  }

  // The texture in the result stays with the library, which may hand the same one out again, so
  // tests never destroy it. A wrap of 0 sets no line width; newlines still break.
  static RenderedText Render(const std::string& font, float size, const std::string& text,
                             int wrap = 0, SDL_Color color = {255, 255, 255, 255}) {
    TextRequest request;
    request.font = font;
    request.pixelSize = size;
    request.utf8 = text;
    request.wrapWidth = wrap;
    request.color = color;
    return fonts_->Render(request);
  }

  // Averages the colour of the strongly inked pixels of columns [x0, x1) drawn on black.
  static Rgba InkColour(int x0, int x1, int height) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgba p = canvas_->At(x, y);
        // Edge pixels are blends with the black background and would darken the average. Testing
        // the strongest channel lets pure red or pure blue count as much as white.
        if (std::max({p.r, p.g, p.b}) < 160) continue;
        r += p.r, g += p.g, b += p.b, ++n;
      }
    // Without ink there is nothing to divide by; the zero colour then fails the callers' checks
    // for a channel above 200.
    if (n == 0) return {0, 0, 0, 0};
    return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
            static_cast<std::uint8_t>(b / n), 255};
  }

  // Takes the highest single channel value of the area. For white or pure red glyphs on black this
  // is the opacity of a fully covered pixel, so an alpha of 128 reads as about 128.
  static int Brightest(int width, int height) {
    int best = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Rgba p = canvas_->At(x, y);
        best = std::max({best, static_cast<int>(p.r), static_cast<int>(p.g), static_cast<int>(p.b)});
      }
    return best;
  }

  // Rightmost inked column + 1 (0 when nothing is drawn).
  static int InkRight(int width, int height) {
    // Scans from the right and stops at the first column with a channel above 40, so faint edge
    // pixels don't count. Ink ending in column 99 gives 100, directly comparable with a texture
    // width.
    for (int x = width - 1; x >= 0; --x)
      for (int y = 0; y < height; ++y)
        if (std::max({canvas_->At(x, y).r, canvas_->At(x, y).g, canvas_->At(x, y).b}) > 40)
          return x + 1;
    return 0;
  }

  // Static because the suite-level setup and the static helpers have no fixture object to work on.
  static SoftwareCanvas* canvas_;
  static FontLibrary* fonts_;
};

SoftwareCanvas* FontLibraryTest::canvas_ = nullptr;
FontLibrary* FontLibraryTest::fonts_ = nullptr;

// The sample is split into code points that are looked up one by one; the script name only serves
// the failure message.
struct CoverageCase {
  const char* chain;
  const char* script;
  const char* sample;
};

// Arabic is listed as presentation forms rather than base letters, because that is how shaped text
// reaches the library.
const CoverageCase kCoverage[] = {
    {"titan", "Latin accents", "őűłąęćčřžšđñçãõßŐŰŁĄĘĆČŘŽŠĐÑÇÃÕàâäéèêëïîôöùûüÿœæÁÍÓÚÝĚŇŤŮ¿¡«»€"},
    {"titan", "ASCII", "AZaz09!?%&()-+:;,.'\""},
    {"noto", "Latin accents", "őűłąęćčřžšđñçãõßàéèêëïîôöùûüœ"},
    {"noto", "Turkish and Romanian", "şţșțğıİŞŢȘȚĞ"},
    {"noto", "Greek", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρσςτυφχψωάέήίόύώΐΰ"},
    {"noto", "Vietnamese", "ẮẰẲẴẶắằẳẵặẤẦẨẪẬấầẩẫậỆệỞởỠỡỢợỰựỮữơưƠƯđĐ₫"},
    {"noto", "CJK simplified", "简体中文游戏继续关卡提示观看视频获得"},
    {"noto", "CJK traditional", "繁體中文遊戲繼續關卡提示觀看視頻獲得"},
    {"noto", "kana", "ひらがなカタカナーぁっゃ。、「」"},
    {"noto", "hangul", "한국어게임계속레벨힌트"},
    {"noto", "Thai", "ภาษาไทยเกมส์ต่อไป่้๊๋ำฯ"},
    {"noto", "Arabic presentation forms B", "ﺍﻟﻌﺮﺑﻴﺔﻻﺏﺑﺒﺐﻹﻷﻵﺀ"},
    {"noto", "Arabic presentation forms A", "ﭖﭗﭘﭙﮎﮏﮐﮑﯼﯽﯾﯿﷲ"},
    {"molto", "Cyrillic",
     "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№"},
    {"molto", "ASCII", "AZaz09!?%()"},
};

// Uses EXPECT inside the loops, so a single run reports all missing characters instead of stopping
// at the first.
TEST_F(FontLibraryTest, EveryChainDrawsEveryCharacterOfItsScripts) {
  for (const auto& c : kCoverage) {
    for (const char32_t cp : ToUtf32(c.sample))
      EXPECT_TRUE(fonts_->Covers(c.chain, cp)) << c.chain << " misses " << Hex(cp) << " ("
                                               << c.script << ")";
  }
}

// Only part of the file name is searched for, which leaves the font folder free to differ between
// machines. The CJK face may stand anywhere in its chain, while the two named faces must come
// first. An unknown chain lists no files, although measuring with one still works.
TEST_F(FontLibraryTest, ChainsStartWithTheirChosenFaces) {
  const auto titan = fonts_->ChainFiles("titan");
  ASSERT_FALSE(titan.empty());
  EXPECT_NE(titan[0].find("Comfortaa-Bold"), std::string::npos) << titan[0];
  const auto noto = fonts_->ChainFiles("noto");
  ASSERT_FALSE(noto.empty());
  EXPECT_NE(noto[0].find("NotoSans-Bold"), std::string::npos) << noto[0];
  EXPECT_TRUE(std::any_of(noto.begin(), noto.end(),
                          [](const std::string& f) { return f.find("CJK") != std::string::npos; }));
  EXPECT_FALSE(fonts_->ChainFiles("molto").empty());
  EXPECT_TRUE(fonts_->ChainFiles("nosuchchain").empty());
}

// A screen pays only for the fonts its texts need: a chain looks up its next face when a
// character of a new script wants one.
TEST(FontLibraryLookupTest, ChainsGrowOneScriptAtATime) {
  // A fresh library is essential: in the shared one, earlier tests may already have looked up
  // further faces and the exact counts would not hold.
  SoftwareCanvas canvas(64, 64);
  FontLibrary fonts(canvas.renderer());
  EXPECT_EQ(fonts.FacesFound("noto"), 0u);
  EXPECT_EQ(fonts.FacesFound("titan"), 0u);
  EXPECT_GT(fonts.MeasureWidth("noto", 20, "Level 12"), 0);
  EXPECT_EQ(fonts.FacesFound("noto"), 1u);
  EXPECT_EQ(fonts.FacesFound("titan"), 0u) << "another chain was looked up";
  // Measuring the same text again must find its characters in the face already there and leave the
  // count at one.
  EXPECT_GT(fonts.MeasureWidth("noto", 20, "Level 12"), 0);
  EXPECT_EQ(fonts.FacesFound("noto"), 1u);
  EXPECT_GT(fonts.MeasureWidth("noto", 20, "继续"), 0);
  EXPECT_EQ(fonts.FacesFound("noto"), 2u);
  EXPECT_GT(fonts.MeasureWidth("noto", 20, "ภาษา"), 0);
  EXPECT_EQ(fonts.FacesFound("noto"), 3u);
  // Asking for the file list resolves the whole chain, so this has to come after the step-by-step
  // counts. From then on the number of faces found equals the length of the list.
  const auto all = fonts.ChainFiles("noto");
  EXPECT_GE(all.size(), 4u);
  EXPECT_EQ(fonts.FacesFound("noto"), all.size());
}

struct MeasureCase {
  const char* chain;
  const char* left;
  const char* right;
};

// Where a pair has a space, it leads the right half, so it is counted once in the sum and once in
// the whole. The "abc" and "中文" pair puts a change of script exactly at the join.
const MeasureCase kMeasure[] = {
    {"titan", "Niveau", " terminé !"},
    {"noto", "Level", " 12"},
    {"noto", "继续", "游戏"},
    {"noto", "ภาษา", "ไทย"},
    {"noto", "Ελληνικά", " γλώσσα"},
    {"noto", "abc", "中文"},
    {"molto", "Уровень", " пройден"},
};

// Measures two halves and their concatenation, then the whole again at twice the size and once
// more at the first size.
TEST_F(FontLibraryTest, WidthsAddUpScaleWithSizeAndRepeat) {
  for (const auto& c : kMeasure) {
    SCOPED_TRACE(std::string(c.chain) + ": " + c.left + c.right);
    const std::string both = std::string(c.left) + c.right;
    const float left = fonts_->MeasureWidth(c.chain, 32, c.left);
    const float right = fonts_->MeasureWidth(c.chain, 32, c.right);
    const float whole = fonts_->MeasureWidth(c.chain, 32, both);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    // Kerning and rounding at the join may move it by a pixel or two, no more.
    EXPECT_NEAR(whole, left + right, 3.0f);
    const float big = fonts_->MeasureWidth(c.chain, 64, both);
    // Glyph widths need not scale exactly with the size, so the ratio may lie between 1.88 and
    // 2.12.
    EXPECT_NEAR(big / whole, 2.0f, 0.12f);
    // Exact equality is intended: measuring at size 64 in between must not disturb the result for
    // 32.
    EXPECT_EQ(whole, fonts_->MeasureWidth(c.chain, 32, both));
  }
}

// CJK glyphs are one em wide; the first font's missing-glyph box is much narrower, so this
// catches text that is measured (and drawn) without falling back along the chain.
TEST_F(FontLibraryTest, FullWidthScriptsAreMeasuredWithTheirOwnFont) {
  // The limits are in ems and get multiplied by the size of 40: three CJK characters must measure
  // 118 to 122 pixels, three hangul syllables 104 to 122.
  const struct {
    const char* text;
    float minEm, maxEm;  // for the three characters
  } cases[] = {{"中文字", 2.95f, 3.05f}, {"體遊戲", 2.95f, 3.05f}, {"ひらカ", 2.95f, 3.05f},
               {"한국어", 2.6f, 3.05f}};  // hangul is a little narrower than an em
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const float width = fonts_->MeasureWidth("noto", 40, c.text);
    EXPECT_GE(width, c.minEm * 40);
    EXPECT_LE(width, c.maxEm * 40);
  }
}

// A factor of 1.5 is far more than rounding could explain, so it fails if all letters are given
// one width. Empty text and a size of zero must both give exactly 0.
TEST_F(FontLibraryTest, WideLettersMeasureWiderThanNarrowOnes) {
  for (const char* chain : {"titan", "noto", "molto"}) {
    EXPECT_GT(fonts_->MeasureWidth(chain, 24, "WWW"), 1.5f * fonts_->MeasureWidth(chain, 24, "iii"))
        << chain;
    EXPECT_GT(fonts_->MeasureWidth(chain, 24, "W W"), fonts_->MeasureWidth(chain, 24, "WW"))
        << chain << ": a space has width";
  }
  EXPECT_EQ(fonts_->MeasureWidth("titan", 24, ""), 0.f);
  EXPECT_EQ(fonts_->MeasureWidth("titan", 0, "WWW"), 0.f);
}

// Steps down one pixel at a time and compares with the width before. Equal neighbours are allowed,
// as rounding can give two sizes the same width; the huge start value lets the first step pass.
TEST_F(FontLibraryTest, ShrinkingTheSizeNeverWidensAText) {
  float previous = 1e9f;
  for (int size = 60; size >= 8; --size) {
    const float w = fonts_->MeasureWidth("titan", static_cast<float>(size), "Level completed!");
    EXPECT_LE(w, previous) << "size " << size;
    previous = w;
  }
}

// Ties four numbers together: the real texture size, the size reported in the result, the measured
// width and the ink on the canvas. The mixed line makes one texture draw on several scripts.
TEST_F(FontLibraryTest, DrawnTextIsAsWideAsMeasured) {
  const struct {
    const char* chain;
    const char* text;
  } cases[] = {{"titan", "Level completed!"}, {"noto", "Mức độ 中文 ภาษา"}, {"molto", "Продолжить"},
               {"noto", "ﺍﻟﻌﺮﺑﻴﺔ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RenderedText text = Render(c.chain, 28, c.text);
    ASSERT_NE(text.texture, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(text.texture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, text.width);
    EXPECT_EQ(h, text.height);
    // Compared without tolerance, so the measured width has to be a whole number of pixels, as a
    // texture's is.
    EXPECT_EQ(static_cast<float>(w), fonts_->MeasureWidth(c.chain, 28, c.text));
    canvas_->Draw(text.texture, {0, 0, 0, 255});
    const int ink = InkRight(w, h);
    // At size 28 the last ink may end up to 6 pixels before the edge. A glyph that is measured but
    // not drawn would leave a wider gap.
    EXPECT_GT(ink, w - 28 / 4) << "ink stops well before the measured width";
    EXPECT_GE(h, static_cast<int>(fonts_->LineHeight(c.chain, 28)) - 2);
  }
}

// Comfortaa puts the accents of capitals above its own ascent; clipping them turns
// "ŘŽŠČ" into "RZSC".
TEST_F(FontLibraryTest, AccentsAboveTheAscentAreKeptAndBaselinesStay) {
  // Both strings have the same base letters in the same order, so any difference in height or ink
  // comes from the accents.
  const RenderedText plain = Render("titan", 34, "ORZSCU");
  const RenderedText accented = Render("titan", 34, "ŐŘŽŠČŰ");
  EXPECT_EQ(plain.overflowTop, 0);
  EXPECT_GT(accented.overflowTop, 2);
  // The extra rows must all be added at the top: with 5 overflow rows, a plain height of 40
  // becomes 45.
  EXPECT_EQ(accented.height - accented.overflowTop, plain.height);

  // Finds the first and last row holding ink. One inked pixel settles a row, hence the break, and
  // -1 marks that no top row has been found yet.
  auto inkRows = [](const RenderedText& t, int* top, int* bottom) {
    canvas_->Draw(t.texture, {0, 0, 0, 255});
    *top = -1;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x)
        if (canvas_->At(x, y).r > 60) {
          if (*top < 0) *top = y;
          *bottom = y;
          break;
        }
  };
  int plainTop = 0, plainBottom = 0, accTop = 0, accBottom = 0;
  inkRows(plain, &plainTop, &plainBottom);
  inkRows(accented, &accTop, &accBottom);
  // Subtracting the overflow puts both drawings in the same coordinates. With an overflow of 5,
  // accented ink from row 2 starts at -3, which is well above plain ink from row 8.
  EXPECT_LT(accTop - accented.overflowTop, plainTop - 3) << "accents missing";
  EXPECT_EQ(accBottom - accented.overflowTop, plainBottom) << "baseline moved";
}

// Thai marks and stacked Vietnamese accents are only placed right when SDL_ttf shapes.
TEST_F(FontLibraryTest, SdlTtfShapesWithHarfBuzz) {
  int major = 0, minor = 0, patch = 0;
  TTF_GetHarfBuzzVersion(&major, &minor, &patch);
  // The three numbers stay 0 when SDL_ttf has no HarfBuzz. They are folded into one value, 1.2.3
  // becoming 10203, so a zero in any one part does no harm.
  EXPECT_GT(major * 10000 + minor * 100 + patch, 0);
}

// Arabic arrives shaped and in display order: an alef followed by a kashida bar must keep
// the alef's tall stroke on the left.
TEST_F(FontLibraryTest, ArabicIsDrawnInTheOrderGiven) {
  // The alef is first in the string and must stay leftmost; reordering the text by direction would
  // move it to the right end.
  const RenderedText text = Render("noto", 40, "\uFE8D\u0640\u0640\u0640\u0640\u0640");
  ASSERT_NE(text.texture, nullptr);
  canvas_->Draw(text.texture, {0, 0, 0, 255});
  // The column with the most inked rows is taken as the alef's stroke, since the kashida bar is
  // long but low. On a tie the leftmost column stays.
  int tallest = -1, tallestRows = 0;
  for (int x = 0; x < text.width; ++x) {
    int rows = 0;
    for (int y = 0; y < text.height; ++y) rows += canvas_->At(x, y).r > 100;
    if (rows > tallestRows) tallest = x, tallestRows = rows;
  }
  EXPECT_LT(tallest, text.width / 3);
}

// Display order puts a right-to-left sentence's first word at the right end, so the first line
// of a wrapped one must be its right end: here the short first word, not the long second one.
TEST_F(FontLibraryTest, WrappedArabicStartsItsFirstLineWithTheFirstWord) {
  const std::string longWord = "\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D\uFE94\uFEF4\uFE91\uFEAE\uFECC";
  const std::string shortWord = "\uFEFB";
  const int longWidth = static_cast<int>(fonts_->MeasureWidth("noto", 32, longWord));
  const int shortWidth = static_cast<int>(fonts_->MeasureWidth("noto", 32, shortWord));
  // The checks at the end split the two words at half the long word's width, which only works when
  // the short one is far narrower. The wrap width used next fits the long word with 8 pixels to
  // spare, too little for the space and the short word as well.
  ASSERT_GT(longWidth, 3 * shortWidth);
  // Logically "short long": displayed "long short".
  const RenderedText text = Render("noto", 32, longWord + " " + shortWord, longWidth + 8);
  ASSERT_NE(text.texture, nullptr);
  canvas_->Draw(text.texture, {0, 0, 0, 255});
  const int pitch = static_cast<int>(fonts_->LineHeight("noto", 32));
  ASSERT_GE(text.height, 2 * pitch - 1);
  // Measures the horizontal extent of the ink in rows [y0, y1). The start values are crossed over,
  // so rows without ink give 0 rather than a negative width.
  auto inkWidth = [&](int y0, int y1) {
    int left = text.width, right = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < text.width; ++x)
        if (canvas_->At(x, y).r > 100) left = std::min(left, x), right = std::max(right, x);
    return right < left ? 0 : right - left + 1;
  };
  // The first line is the top pitch of rows and the second takes all the rest. Had nothing
  // wrapped, the second extent would be 0 and its check would fail.
  const int first = inkWidth(0, pitch), second = inkWidth(pitch, text.height);
  EXPECT_LT(first, longWidth / 2) << "the first line holds the first word";
  EXPECT_GT(second, longWidth / 2);
}

struct WrapCase {
  const char* chain;
  const char* text;
};

// The Chinese, Thai and Japanese rows contain no spaces, so their lines must be broken without
// any.
const WrapCase kWrap[] = {
    {"titan", "Watch a video and get 3 hints for 3 minutes!"},
    {"noto", "观看视频即可在三分钟内获得三个提示"},
    {"noto", "ดูวิดีโอเพื่อรับคำใบ้สามครั้งในสามนาที"},
    {"noto", "動画を見て3分間ヒントを3つもらおう"},
    {"molto", "Посмотрите видео и получите 3 подсказки на 3 минуты!"},
};

// Wrap widths follow from the unwrapped width: a text of 400 pixels gets limits of 410, 210 and
// 110. It fits the first on one line, needs at least two lines for the second and at least four
// for the third, so each step must add a line pitch or more.
TEST_F(FontLibraryTest, NarrowerWrapMakesMoreLinesThatFit) {
  for (const auto& c : kWrap) {
    SCOPED_TRACE(c.text);
    const float full = fonts_->MeasureWidth(c.chain, 24, c.text);
    const RenderedText one = Render(c.chain, 24, c.text, static_cast<int>(full) + 10);
    const RenderedText wide = Render(c.chain, 24, c.text, static_cast<int>(full / 2) + 10);
    const RenderedText narrow = Render(c.chain, 24, c.text, static_cast<int>(full / 4) + 10);
    const float pitch = fonts_->LineHeight(c.chain, 24);
    // The texture is as wide as its text, not as wide as the limit it was given.
    EXPECT_EQ(one.width, static_cast<int>(full));
    EXPECT_LE(wide.width, static_cast<int>(full / 2) + 10);
    EXPECT_LE(narrow.width, static_cast<int>(full / 4) + 10);
    EXPECT_GE(wide.height - one.height, pitch - 1);
    EXPECT_GE(narrow.height - wide.height, pitch - 1);
  }
}

// The width is that of the widest line, so repeating "Level" leaves it unchanged. Two newlines in
// a row keep an empty line of full height, which is why the last text is two pitches taller.
TEST_F(FontLibraryTest, NewlinesBreakEvenWithoutWrapping) {
  const RenderedText one = Render("titan", 24, "Level");
  const RenderedText two = Render("titan", 24, "Level\nLevel");
  const RenderedText blank = Render("titan", 24, "Level\n\nLevel");
  const float pitch = fonts_->LineHeight("titan", 24);
  EXPECT_EQ(two.width, one.width);
  EXPECT_NEAR(two.height - one.height, pitch, 0.5f);
  EXPECT_NEAR(blank.height - one.height, 2 * pitch, 0.5f);
}

// There is no space to break at, so the word itself has to be split. More than three pitches of
// height shows that the rest moves on to further lines instead of being dropped.
TEST_F(FontLibraryTest, AWordLongerThanTheLineIsCut) {
  const RenderedText text = Render("titan", 24, "Supercalifragilistic", 60);
  EXPECT_LE(text.width, 60);
  EXPECT_GT(text.height, 3 * fonts_->LineHeight("titan", 24));
}

TEST_F(FontLibraryTest, ColourTagsPaintTheirTextAndAreNotDrawn) {
  // Each of the three coloured parts is the same "WW", so this width also gives the borders
  // between them.
  const float third = fonts_->MeasureWidth("titan", 40, "WW");
  const RenderedText text =
      Render("titan", 40, "<color=red>WW<color=#0000ff>WW</color>WW</color>");
  ASSERT_NE(text.texture, nullptr);
  // Three parts and nothing more: the characters of the tags must add no width.
  EXPECT_NEAR(text.width, 3 * third, 3);
  canvas_->Draw(text.texture, {0, 0, 0, 255});
  const int t = static_cast<int>(third);
  // Two pixels are left out at each side of a part, where the edges of neighbouring letters could
  // mix their colours. The right part must be red again, so closing the inner tag returns to the
  // outer colour and not to the label's white.
  const Rgba left = InkColour(2, t - 2, text.height);
  const Rgba middle = InkColour(t + 2, 2 * t - 2, text.height);
  const Rgba right = InkColour(2 * t + 2, 3 * t - 2, text.height);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 40);
  EXPECT_GT(middle.b, 200);
  EXPECT_LT(middle.r, 40);
  EXPECT_GT(right.r, 200);
  EXPECT_LT(right.b, 40);
}

struct ColourCase {
  const char* markup;
  Rgba expected;
};

// Covers six hex digits, eight with alpha, upper and lower case, names, and a name in quotes. The
// last row has no tag and shows the label's own white.
const ColourCase kColours[] = {
    {"<color=#ff8000>WW</color>", {255, 128, 0, 255}},
    {"<color=#FF8000ff>WW</color>", {255, 128, 0, 255}},
    {"<color=cyan>WW</color>", {0, 255, 255, 255}},
    {"<color=yellow>WW</color>", {255, 255, 0, 255}},
    {"<color=magenta>WW</color>", {255, 0, 255, 255}},
    {"<color=\"orange\">WW</color>", {255, 165, 0, 255}},
    {"WW", {255, 255, 255, 255}},
};

// The width is compared with that of a bare "WW", so a tag left in the text fails here before any
// colour is looked at.
TEST_F(FontLibraryTest, ColourTagValuesAreReadAsWritten) {
  for (const auto& c : kColours) {
    SCOPED_TRACE(c.markup);
    const RenderedText text = Render("titan", 40, c.markup);
    ASSERT_NE(text.texture, nullptr);
    EXPECT_EQ(static_cast<float>(text.width), fonts_->MeasureWidth("titan", 40, "WW"));
    canvas_->Draw(text.texture, {0, 0, 0, 255});
    // The most inked pixel of each channel is the colour itself.
    int r = 0, g = 0, b = 0;
    for (int y = 0; y < text.height; ++y)
      for (int x = 0; x < text.width; ++x) {
        const Rgba p = canvas_->At(x, y);
        r = std::max<int>(r, p.r), g = std::max<int>(g, p.g), b = std::max<int>(b, p.b);
      }
    EXPECT_NEAR(r, c.expected.r, 3);
    EXPECT_NEAR(g, c.expected.g, 3);
    EXPECT_NEAR(b, c.expected.b, 3);
  }
}

TEST_F(FontLibraryTest, TagAlphaAndLabelAlphaFadeTheGlyphs) {
  RenderedText text = Render("titan", 40, "<color=#ffffff80>WW</color>");
  canvas_->Draw(text.texture, {0, 0, 0, 255});
  EXPECT_NEAR(Brightest(text.width, text.height), 128, 3);
  // The tag replaces the label's colour but not its alpha: opaque red under a label alpha of 64
  // gives 255 * 64 / 255 = 64.
  text = Render("titan", 40, "<color=red>WW</color>", 0, {255, 255, 255, 64});
  canvas_->Draw(text.texture, {0, 0, 0, 255});
  EXPECT_NEAR(Brightest(text.width, text.height), 64, 3);
}

// A tag that is not understood must be drawn letter by letter, so the rendered width is compared
// with that of the literal string. The cases are another tag name, an unknown colour, five hex
// digits, a closing tag without an opening one, and a tag without its bracket.
TEST_F(FontLibraryTest, UnknownOrBrokenTagsAreShownAsText) {
  for (const char* literal :
       {"<b>W</b>", "<color=nosuch>W</color>", "<color=#12345>W", "W</color>", "<color=red W"}) {
    SCOPED_TRACE(literal);
    EXPECT_EQ(static_cast<float>(Render("titan", 30, literal).width),
              fonts_->MeasureWidth("titan", 30, literal));
  }
  // Here the markup is valid but rich text is off. The comparison relies on MeasureWidth counting
  // the tag's characters as they stand.
  TextRequest plain;
  plain.font = "titan";
  plain.pixelSize = 30;
  plain.richText = false;
  plain.utf8 = "<color=red>W</color>";
  EXPECT_EQ(static_cast<float>(fonts_->Render(plain).width),
            fonts_->MeasureWidth("titan", 30, plain.utf8));
}

TEST_F(FontLibraryTest, CacheReturnsTheSameTextureUntilTrimmedUnused) {
  // One trim is not enough: it spares the texts used since the previous trim. The second finds
  // none of them used in between and drops them too.
  fonts_->Trim();
  fonts_->Trim();
  ASSERT_EQ(fonts_->CacheSize(), 0u);
  const RenderedText a = Render("titan", 30, "Continue");
  EXPECT_EQ(Render("titan", 30, "Continue").texture, a.texture);
  const RenderedText red = Render("titan", 30, "Continue", 0, {255, 0, 0, 255});
  const RenderedText wrapped = Render("titan", 30, "Continue", 50);
  const RenderedText bigger = Render("titan", 31, "Continue");
  EXPECT_NE(red.texture, a.texture);
  EXPECT_NE(wrapped.texture, a.texture);
  EXPECT_NE(bigger.texture, a.texture);
  // Colour, wrap width and size are each part of what makes an entry, giving four; the repeated
  // first request added none.
  EXPECT_EQ(fonts_->CacheSize(), 4u);

  fonts_->Trim();  // all four were used since the last trim
  EXPECT_EQ(fonts_->CacheSize(), 4u);
  EXPECT_EQ(Render("titan", 30, "Continue").texture, a.texture);
  fonts_->Trim();  // only "Continue" at 30 was used in between
  EXPECT_EQ(fonts_->CacheSize(), 1u);
  fonts_->Trim();
  EXPECT_EQ(fonts_->CacheSize(), 0u);
}

TEST_F(FontLibraryTest, UnknownChainLogsOnceAndStillDraws) {
  // The capture has to be in place before the chain's first use, and no other test may use "comic"
  // on the shared library, or its single message would already be spent.
  engine::LogCapture log;
  EXPECT_GT(fonts_->MeasureWidth("comic", 20, "abc"), 0);
  EXPECT_GT(fonts_->MeasureWidth("comic", 20, "abc"), 0);
  EXPECT_EQ(log.Count("comic"), 1u);
}

// A result without a texture is normal for empty text, so callers have to expect null. A pair of
// tags around nothing counts as empty as well.
TEST_F(FontLibraryTest, EmptyTextDrawsNothing) {
  const RenderedText text = Render("titan", 20, "");
  EXPECT_EQ(text.texture, nullptr);
  EXPECT_EQ(text.width, 0);
  EXPECT_EQ(Render("titan", 20, "<color=red></color>").texture, nullptr);
}

}  // namespace
