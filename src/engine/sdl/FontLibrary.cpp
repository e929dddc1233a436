#include "engine/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace engine::sdl {
namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
// Light hinting keeps glyph shapes crisp without snapping advances to whole pixels, so
// widths grow smoothly with the size the game shrinks labels by.
constexpr int kHinting = TTF_HINTING_LIGHT_SUBPIXEL;

// ---------------------------------------------------------------------------------------
// Character classes

bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool IsMark(char32_t c) {
  return In(c, 0x0300, 0x036F) || In(c, 0x1AB0, 0x1AFF) || In(c, 0x1DC0, 0x1DFF) ||
         In(c, 0x20D0, 0x20FF) || In(c, 0xFE00, 0xFE0F) || In(c, 0xFE20, 0xFE2F) ||
         c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E) ||
         In(c, 0x064B, 0x065F) || c == 0x0670 || c == 0x200C || c == 0x200D;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0; }

// Characters that belong to no script: they stay in the font of the text around them, so
// "ภาษา 3" or "(中文)" does not hop between fonts on every space and digit.
bool IsWeak(char32_t c) {
  if (c < 0x80) return !std::isalpha(static_cast<int>(c));
  return In(c, 0x00A0, 0x00BF) || c == 0x00D7 || c == 0x00F7 || In(c, 0x2000, 0x206F) ||
         IsMark(c);
}

bool IsThai(char32_t c) { return In(c, 0x0E00, 0x0E7F); }

bool IsCjk(char32_t c) {
  return In(c, 0x1100, 0x11FF) || In(c, 0x2E80, 0x2FDF) || In(c, 0x3000, 0x303F) ||
         In(c, 0x3040, 0x30FF) || In(c, 0x3130, 0x318F) || In(c, 0x31F0, 0x31FF) ||
         In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xAC00, 0xD7AF) ||
         In(c, 0xF900, 0xFAFF) || In(c, 0xFF00, 0xFFEF) || In(c, 0x20000, 0x3FFFF);
}

bool IsArabic(char32_t c) {
  return In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0xFB50, 0xFDFF) ||
         In(c, 0xFE70, 0xFEFF);
}

// A paragraph written mostly in Arabic letters: the text layer above hands it over shaped and
// in display order.
bool InDisplayOrderRightToLeft(std::u32string_view paragraph) {
  int rtl = 0, other = 0;
  for (const char32_t c : paragraph) {
    if (IsWeak(c) || IsSpace(c)) continue;
    (IsArabic(c) ? rtl : other) += 1;
  }
  return rtl > other;
}

// No line starts with these (closing punctuation, small kana, Thai following vowels)...
bool NoBreakBefore(char32_t c) {
  static constexpr char32_t kList[] = {
      0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0x300D, 0x300F, 0xFF09,
      0x3009, 0x300B, 0x3011, 0x30FC, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083,
      0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5,
      0x30E7, 0x30EE, 0x0E30, 0x0E32, 0x0E33, 0x0E45, U'!', U'?', U',', U'.', U':', U';', U')',
      U'%'};
  return IsMark(c) || std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

// ...and none ends with these (opening brackets, Thai leading vowels).
bool NoBreakAfter(char32_t c) {
  static constexpr char32_t kList[] = {0x300C, 0x300E, 0xFF08, 0x3008, 0x300A, 0x3010, U'('};
  return In(c, 0x0E40, 0x0E44) ||
         std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

// Between a and b a line may break: after a space, after a zero-width space, or anywhere
// inside CJK and Thai text, which is written without spaces between words.
bool BreakBetween(char32_t a, char32_t b) {
  if (IsSpace(b)) return false;
  if (IsSpace(a) || a == 0x200B) return true;
  if (!(IsCjk(a) || IsCjk(b) || IsThai(a) || IsThai(b))) return false;
  return !NoBreakBefore(b) && !NoBreakAfter(a);
}

// ISO 15924 script of a run for HarfBuzz: it selects the font's lookups for that script
// (Thai mark placement needs the 'thai' ones).
const char* ScriptOf(std::u32string_view run) {
  for (const char32_t c : run) {
    if (IsWeak(c)) continue;
    if (IsThai(c)) return "Thai";
    // Arrives already shaped and in display order: nothing must join or reorder it again.
    if (IsArabic(c)) return "Zyyy";
    if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xAC00, 0xD7AF)) return "Hang";
    if (In(c, 0x3040, 0x309F)) return "Hira";
    if (In(c, 0x30A0, 0x30FF)) return "Kana";
    if (IsCjk(c)) return "Hani";
    if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return "Grek";
    if (In(c, 0x0400, 0x052F)) return "Cyrl";
    return "Latn";
  }
  return "Latn";
}

// ---------------------------------------------------------------------------------------
// Chains

std::u32string Range(char32_t lo, char32_t hi) {
  std::u32string s;
  for (char32_t c = lo; c <= hi; ++c) s.push_back(c);
  return s;
}

std::u32string LatinSample() {
  return Range(0x20, 0x7E) + Range(0xA0, 0xFF) + Range(0x100, 0x17F) + Range(0x218, 0x21B) +
         U"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2022\u2026\u20AC";
}

std::u32string NotoSample() {
  std::u32string s = LatinSample();
  s += U"\u0386" + Range(0x388, 0x38A) + U"\u038C" + Range(0x38E, 0x3A1) + Range(0x3A3, 0x3CE);
  s += U"\u01A0\u01A1\u01AF\u01B0\u0300\u0301\u0303\u0309\u0323\u20AB" + Range(0x1EA0, 0x1EF9);
  s += Range(0x3000, 0x3003) + Range(0x300C, 0x300F) + Range(0x3041, 0x3096) +
       Range(0x30A1, 0x30FA) + U"\u30FC" + Range(0xFF01, 0xFF5E);
  s += U"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对"
       U"關體們國這說時過學對後麼來會還發動開長見經頭點選擇讓級卡獎勵觀看視頻提示"
       U"日本語遊戲続行音楽効果設定";
  s += Range(0x3131, 0x318E) + Range(0xAC00, 0xD7A3);
  s += Range(0x0E01, 0x0E3A) + Range(0x0E3F, 0x0E5B);
  s += U"\u060C\u061B\u061F" + Range(0x0621, 0x063A) + Range(0x0640, 0x0652) +
       Range(0x0660, 0x0669) + Range(0xFE70, 0xFE74) + Range(0xFE76, 0xFEFC) +
       Range(0xFB50, 0xFBB1);
  return s;
}

std::u32string MoltoSample() {
  return LatinSample() + Range(0x400, 0x45F) + U"\u2116";
}

struct ChainRecipe {
  const char* name;
  std::vector<const char*> families;  // bold faces, in fallback order
  std::u32string (*sample)();         // what the chain must draw
};

const std::vector<ChainRecipe>& ChainRecipes() {
  static const std::vector<ChainRecipe> recipes = {
      {"titan", {"Comfortaa", "Noto Sans", "DejaVu Sans"}, LatinSample},
      {"noto",
       {"Noto Sans", "Noto Sans CJK SC", "Noto Sans Thai", "Noto Sans Arabic", "Noto Naskh Arabic",
        "DejaVu Sans"},
       NotoSample},
      {"molto", {"Comfortaa", "Noto Sans Display", "Noto Sans", "DejaVu Sans"}, MoltoSample},
  };
  return recipes;
}

struct FaceFile {
  std::string file;
  int index = 0;
};

struct FcFace {
  FaceFile face;
  FcCharSet* charset = nullptr;  // owned copy
};

std::optional<FcFace> FaceFromPattern(FcPattern* font) {
  FcChar8* file = nullptr;
  int index = 0;
  FcCharSet* charset = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return std::nullopt;
  return FcFace{{reinterpret_cast<const char*>(file), index}, FcCharSetCopy(charset)};
}

FcPattern* BoldPattern(FcConfig* config, const char* family, FcCharSet* charset) {
  FcPattern* pattern = FcPatternCreate();
  if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  if (charset) FcPatternAddCharSet(pattern, FC_CHARSET, charset);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  return false;
}

// The scripts a chain is checked for one at a time, the first time it is asked for one of their
// characters: a screen in English never pays for the check of eleven thousand Hangul syllables.
enum ScriptGroup { kLatinGroup, kGreekGroup, kCyrillicGroup, kCjkGroup, kHangulGroup, kThaiGroup, kArabicGroup };

int GroupOf(char32_t c) {
  if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return kGreekGroup;
  if (In(c, 0x0400, 0x052F)) return kCyrillicGroup;
  if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xAC00, 0xD7AF)) return kHangulGroup;
  if (IsCjk(c)) return kCjkGroup;
  if (IsThai(c)) return kThaiGroup;
  if (IsArabic(c)) return kArabicGroup;
  return kLatinGroup;
}

// ---------------------------------------------------------------------------------------
// Rich text

struct Styled {
  std::u32string text;
  std::vector<SDL_Color> colors;  // one per code point
};

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

std::optional<SDL_Color> ParseColor(std::u32string_view value) {
  if (value.size() >= 2 && (value.front() == U'"' || value.front() == U'\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value[0] == U'#') {
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    Uint8 bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < value.size(); i += 2) {
      const int hi = HexDigit(value[i]), lo = HexDigit(value[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes[(i - 1) / 2] = static_cast<Uint8>(hi * 16 + lo);
    }
    return SDL_Color{bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  std::string name;
  for (const char32_t c : value) {
    if (c >= 0x80) return std::nullopt;
    name.push_back(static_cast<char>(std::tolower(static_cast<int>(c))));
  }
  // The colour names of the rich-text markup the game's texts were written for.
  static const std::unordered_map<std::string, SDL_Color> kNamed = {
      {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},
      {"blue", {0, 0, 255, 255}},      {"white", {255, 255, 255, 255}},
      {"black", {0, 0, 0, 255}},       {"yellow", {255, 255, 0, 255}},
      {"cyan", {0, 255, 255, 255}},    {"aqua", {0, 255, 255, 255}},
      {"magenta", {255, 0, 255, 255}}, {"fuchsia", {255, 0, 255, 255}},
      {"orange", {255, 165, 0, 255}},  {"grey", {128, 128, 128, 255}},
      {"gray", {128, 128, 128, 255}},  {"lime", {0, 255, 0, 255}},
      {"brown", {165, 42, 42, 255}},   {"purple", {128, 0, 128, 255}},
      {"silver", {192, 192, 192, 255}}, {"navy", {0, 0, 128, 255}},
      {"teal", {0, 128, 128, 255}},    {"maroon", {128, 0, 0, 255}},
      {"olive", {128, 128, 0, 255}},
  };
  if (auto it = kNamed.find(name); it != kNamed.end()) return it->second;
  return std::nullopt;
}

bool StartsWithNoCase(std::u32string_view s, std::u32string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<int>(s[i] < 0x80 ? s[i] : 0)) != static_cast<int>(prefix[i]))
      return false;
  return true;
}

Styled ParseText(std::string_view utf8, SDL_Color base, bool rich) {
  const std::u32string text = utf8::Decode(utf8);
  Styled out;
  std::vector<SDL_Color> stack{base};
  auto push = [&out, &stack](char32_t c) {
    out.text.push_back(c);
    out.colors.push_back(stack.back());
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (rich && text[i] == U'<') {
      const std::size_t close = text.find(U'>', i);
      if (close != std::u32string::npos) {
        const std::u32string_view tag(text.data() + i + 1, close - i - 1);
        if (StartsWithNoCase(tag, U"color=")) {
          if (auto color = ParseColor(tag.substr(6))) {
            // The tag sets the colour; the label's own alpha still fades it.
            color->a = static_cast<Uint8>(color->a * base.a / 255);
            stack.push_back(*color);
            i = close;
            continue;
          }
        } else if (tag.size() == 6 && StartsWithNoCase(tag, U"/color") && stack.size() > 1) {
          stack.pop_back();
          i = close;
          continue;
        }
      }
    }
    if (text[i] == U'\r') continue;
    push(text[i]);
  }
  return out;
}

bool SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Straight-alpha "over" of src onto dst (both ARGB8888), src alpha scaled by alphaMod.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, Uint8 alphaMod) {
  for (int y = 0; y < src->h; ++y) {
    const int ty = dy + y;
    if (ty < 0 || ty >= dst->h) continue;
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                     y * src->pitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      const int tx = dx + x;
      if (tx < 0 || tx >= dst->w) continue;
      const Uint32 s = in[x];
      const Uint32 sa = ((s >> 24) * alphaMod + 127) / 255;
      if (sa == 0) continue;
      const Uint32 d = out[tx];
      const Uint32 da = d >> 24;
      const Uint32 keep = da * (255 - sa);  // dst weight, scaled by 255
      const Uint32 oa255 = sa * 255 + keep;
      auto channel = [&](int shift) {
        const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        return (sc * sa * 255 + dc * keep + oa255 / 2) / oa255;
      };
      const Uint32 oa = (oa255 + 127) / 255;
      out[tx] = (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

struct FontLibrary::Impl {
  struct Face {
    FaceFile file;
    FcCharSet* charset = nullptr;  // what fontconfig says it covers (owned)
    bool broken = false;
    std::unordered_map<int, TTF_Font*> sized;
  };
  // A chain is built as it is used: its named families are looked up in order only as far as
  // a character needs, and the fallbacks for a script are searched only when no named family
  // draws a character of it. The order is the same as building it all at once: named families
  // first, fallbacks after.
  struct Chain {
    const ChainRecipe* recipe = nullptr;
    std::size_t named = 0;      // recipe families looked up so far
    std::vector<Face> faces;    // in fallback order
    unsigned filled = 0;        // bit per ScriptGroup whose sample has had its fallbacks added
    bool emptyLogged = false;
  };
  struct Run {
    int face;
    SDL_Color color;
    std::string utf8;
    const char* script = "Latn";
    int width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    int width = 0;
  };
  struct Entry {
    RenderedText text;
    bool used = true;
  };

  SDL_Renderer* renderer = nullptr;
  bool ttfStarted = false;
  FcConfig* config = nullptr;  // loaded on the first look-up
  bool configLoaded = false;
  std::vector<Chain> chains;
  std::unordered_set<std::string> unknownLogged;
  std::unordered_map<std::string, Entry> cache;
  struct Composed {
    ComposedText text;
    bool used = true;
  };
  std::unordered_map<std::string, Composed> composed;
  std::unordered_set<SDL_Texture*> kept;  // textures drawn again this frame without a Render

  ~Impl() {
    for (auto& [key, entry] : cache)
      if (entry.text.texture) SDL_DestroyTexture(entry.text.texture);
    for (auto& [key, entry] : composed)
      if (entry.text.texture) SDL_DestroyTexture(entry.text.texture);
    for (auto& chain : chains)
      for (auto& face : chain.faces) {
        for (auto& [size, font] : face.sized) TTF_CloseFont(font);
        if (face.charset) FcCharSetDestroy(face.charset);
      }
    if (config) FcConfigDestroy(config);
    if (ttfStarted) TTF_Quit();
  }

  Chain* Find(const std::string& name) {
    for (auto& c : chains)
      if (name == c.recipe->name) return &c;
    if (unknownLogged.insert(name).second)
      Debug::LogWarning("Unknown font " + name + ", drawn with noto");
    for (auto& c : chains)
      if (std::string_view(c.recipe->name) == "noto") return &c;
    return nullptr;
  }

  FcConfig* Config() {
    if (!configLoaded) {
      configLoaded = true;
      config = FcInitLoadConfigAndFonts();
      if (!config) Debug::LogError("Fontconfig could not load its configuration: no fonts");
    }
    return config;
  }

  bool Add(Chain& chain, FcFace face) {
    for (const auto& f : chain.faces)
      if (f.file.file == face.face.file && f.file.index == face.face.index) {
        FcCharSetDestroy(face.charset);
        return false;
      }
    chain.faces.push_back({std::move(face.face), face.charset, false, {}});
    return true;
  }

  // Looks up the next named family; false when it is not installed.
  bool AddNamed(Chain& chain) {
    const char* family = chain.recipe->families[chain.named++];
    FcConfig* fc = Config();
    if (!fc) return false;
    bool added = false;
    FcPattern* pattern = BoldPattern(fc, family, nullptr);
    FcResult result;
    FcPattern* font = FcFontMatch(fc, pattern, &result);
    if (font && HasFamily(font, family))
      if (auto face = FaceFromPattern(font)) added = Add(chain, std::move(*face));
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(pattern);
    return added;
  }

  // Whatever fontconfig ranks best for the characters of the group's sample that the chain
  // cannot draw yet, until it can draw them all. The number of faces added.
  int AddFallbacks(Chain& chain, int group) {
    std::u32string sample;
    for (const char32_t c : chain.recipe->sample())
      if (GroupOf(c) == group) sample.push_back(c);
    auto missingChars = [&chain, &sample] {
      FcCharSet* missing = FcCharSetCreate();
      for (const char32_t c : sample) {
        const bool covered = std::any_of(chain.faces.begin(), chain.faces.end(), [c](const Face& f) {
          return f.charset && FcCharSetHasChar(f.charset, c);
        });
        if (!covered) FcCharSetAddChar(missing, c);
      }
      return missing;
    };
    int added = 0;
    FcCharSet* missing = missingChars();
    FcConfig* fc = FcCharSetCount(missing) > 0 ? Config() : nullptr;
    if (fc) {
      FcPattern* pattern = BoldPattern(fc, "sans-serif", missing);
      FcResult result;
      FcFontSet* sorted = FcFontSort(fc, pattern, FcTrue, nullptr, &result);
      for (int i = 0; sorted && i < sorted->nfont && FcCharSetCount(missing) > 0; ++i) {
        auto face = FaceFromPattern(sorted->fonts[i]);
        if (!face) continue;
        if (FcCharSetIntersectCount(missing, face->charset) == 0) {
          FcCharSetDestroy(face->charset);
          continue;
        }
        if (Add(chain, std::move(*face))) {
          ++added;
          FcCharSetDestroy(missing);
          missing = missingChars();
        }
      }
      if (sorted) FcFontSetDestroy(sorted);
      FcPatternDestroy(pattern);
    }
    if (const FcChar32 left = FcCharSetCount(missing); left > 0)
      Debug::LogWarning("Font chain " + std::string(chain.recipe->name) + " has no glyph for " +
                        std::to_string(left) + " of the characters it should draw");
    FcCharSetDestroy(missing);
    return added;
  }

  // One more face for a character no face of the chain draws yet: the next named family, or
  // once they are all in, the fallbacks of the character's script. False when there is none.
  bool Grow(Chain& chain, char32_t c) {
    while (chain.named < chain.recipe->families.size())
      if (AddNamed(chain)) return true;
    const unsigned bit = 1u << GroupOf(c);
    if (chain.filled & bit) return false;
    chain.filled |= bit;
    return AddFallbacks(chain, GroupOf(c)) > 0;
  }

  // The chain has its first face (every text needs one to measure lines by).
  bool Started(Chain& chain) {
    while (chain.faces.empty() && chain.named < chain.recipe->families.size()) AddNamed(chain);
    if (chain.faces.empty()) Grow(chain, U'A');
    if (chain.faces.empty() && !chain.emptyLogged) {
      chain.emptyLogged = true;
      Debug::LogError("Font chain " + std::string(chain.recipe->name) + " found no font file");
    }
    return !chain.faces.empty();
  }

  // Every named family and every script's fallbacks, as for a list of the chain's files.
  void Complete(Chain& chain) {
    while (chain.named < chain.recipe->families.size()) AddNamed(chain);
    for (int group = kLatinGroup; group <= kArabicGroup; ++group) {
      const unsigned bit = 1u << group;
      if (chain.filled & bit) continue;
      chain.filled |= bit;
      AddFallbacks(chain, group);
    }
  }

  static int PixelSize(float size) {
    if (!(size > 0)) return 0;
    return std::clamp(static_cast<int>(std::lround(size)), kMinPixelSize, kMaxPixelSize);
  }

  TTF_Font* Font(Face& face, int px) {
    if (face.broken) return nullptr;
    if (auto it = face.sized.find(px); it != face.sized.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.file.file.c_str(), px, face.file.index);
    if (!font) {
      face.broken = true;
      Debug::LogWarning("Font file " + face.file.file + " cannot be opened: " + TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(font, kHinting);
    TTF_SetFontKerning(font, 1);
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    face.sized.emplace(px, font);
    return font;
  }

  // Coverage does not depend on the size, so any open size answers.
  bool Provides(Face& face, char32_t c) {
    TTF_Font* font = face.sized.empty() ? Font(face, 32) : face.sized.begin()->second;
    return font && TTF_GlyphIsProvided32(font, c);
  }

  // The first face of the chain that draws c, growing the chain as far as that takes; -1 for
  // a character nobody draws.
  int Provider(Chain& chain, char32_t c) {
    std::size_t i = 0;
    for (;;) {
      for (; i < chain.faces.size(); ++i)
        if (Provides(chain.faces[i], c)) return static_cast<int>(i);
      if (!Grow(chain, c)) return -1;
    }
  }

  int FaceFor(Chain& chain, char32_t c, int current) {
    if (current >= 0 && IsWeak(c) && Provides(chain.faces[static_cast<std::size_t>(current)], c))
      return current;
    if (const int face = Provider(chain, c); face >= 0) return face;
    return current >= 0 ? current : 0;  // nobody has it: the first font's "missing" box
  }

  // A line cut into runs of one font and one colour, each measured as SDL_ttf draws it.
  Line Layout(Chain& chain, int px, const Styled& styled, std::size_t begin, std::size_t end) {
    Line line;
    if (!Started(chain)) return line;
    std::size_t i = begin;
    int current = -1;
    while (i < end) {
      const char32_t c = styled.text[i];
      if (c < 0x20) {
        ++i;
        continue;
      }
      const int face = FaceFor(chain, c, current);
      const SDL_Color color = styled.colors[i];
      std::u32string run;
      while (i < end) {
        const char32_t d = styled.text[i];
        if (d >= 0x20) {
          if (!SameColor(styled.colors[i], color) || FaceFor(chain, d, face) != face) break;
          run.push_back(d);
        }
        ++i;
      }
      current = face;
      Run r{face, color, {}, ScriptOf(run), 0};
      for (const char32_t d : run) utf8::Append(r.utf8, d);
      TTF_Font* font = Font(chain.faces[static_cast<std::size_t>(face)], px);
      if (font) {
        TTF_SetFontScriptName(font, r.script);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, r.utf8.c_str(), &w, &h) == 0) r.width = w;
      }
      line.width += r.width;
      line.runs.push_back(std::move(r));
    }
    return line;
  }

  std::vector<Line> Wrap(Chain& chain, int px, const Styled& styled, int wrapWidth) {
    std::vector<Line> lines;
    const std::u32string& t = styled.text;
    std::size_t paragraph = 0;
    while (paragraph <= t.size()) {
      std::size_t stop = t.find(U'\n', paragraph);
      if (stop == std::u32string::npos) stop = t.size();
      if (wrapWidth <= 0) {
        lines.push_back(Layout(chain, px, styled, paragraph, stop));
      } else if (InDisplayOrderRightToLeft(std::u32string_view(t).substr(paragraph, stop - paragraph))) {
        WrapParagraphFromEnd(chain, px, styled, paragraph, stop, wrapWidth, lines);
      } else {
        WrapParagraph(chain, px, styled, paragraph, stop, wrapWidth, lines);
      }
      paragraph = stop + 1;
    }
    return lines;
  }

  void WrapParagraph(Chain& chain, int px, const Styled& styled, std::size_t begin,
                     std::size_t end, int wrapWidth, std::vector<Line>& lines) {
    const std::u32string& t = styled.text;
    auto trimEnd = [&t](std::size_t from, std::size_t to) {
      while (to > from && IsSpace(t[to - 1])) --to;
      return to;
    };
    std::size_t start = begin;
    if (start >= end) {
      lines.push_back({});
      return;
    }
    while (start < end) {
      std::size_t fit = 0;  // end of the longest part that fits, 0 while none
      Line fitLine;
      for (std::size_t p = start + 1; p <= end; ++p) {
        if (p < end && !BreakBetween(t[p - 1], t[p])) continue;
        Line candidate = Layout(chain, px, styled, start, trimEnd(start, p));
        if (candidate.width > wrapWidth) break;
        fit = p;
        fitLine = std::move(candidate);
      }
      if (fit == 0) {
        // A word wider than the line: cut it where it must, keeping marks on their letter.
        fit = start + 1;
        while (fit < end && IsMark(t[fit])) ++fit;
        fitLine = Layout(chain, px, styled, start, fit);
        for (std::size_t p = fit + 1; p <= end; ++p) {
          if (p < end && IsMark(t[p])) continue;
          Line candidate = Layout(chain, px, styled, start, p);
          if (candidate.width > wrapWidth) break;
          fit = p;
          fitLine = std::move(candidate);
        }
      }
      lines.push_back(std::move(fitLine));
      start = fit;
      while (start < end && IsSpace(t[start])) ++start;
    }
  }

  // Right-to-left text arrives in display order, so its first words are at the right end: the
  // first line is the longest tail that fits, and the lines go on leftwards.
  void WrapParagraphFromEnd(Chain& chain, int px, const Styled& styled, std::size_t begin,
                            std::size_t end, int wrapWidth, std::vector<Line>& lines) {
    const std::u32string& t = styled.text;
    auto trimStart = [&t](std::size_t from, std::size_t to) {
      while (from < to && IsSpace(t[from])) ++from;
      return from;
    };
    std::size_t stop = end;
    while (stop > begin && IsSpace(t[stop - 1])) --stop;
    if (stop <= begin) {
      lines.push_back({});
      return;
    }
    while (stop > begin) {
      std::size_t fit = stop;  // start of the longest tail that fits, stop while none
      Line fitLine;
      for (std::size_t p = stop; p-- > begin;) {
        if (p > begin && !BreakBetween(t[p - 1], t[p])) continue;
        Line candidate = Layout(chain, px, styled, trimStart(p, stop), stop);
        if (candidate.width > wrapWidth) break;
        fit = p;
        fitLine = std::move(candidate);
      }
      if (fit == stop) {
        // A word wider than the line: cut it where it must; a mark follows its letter here.
        fit = stop - 1;
        while (fit > begin && IsMark(t[fit])) --fit;
        fitLine = Layout(chain, px, styled, fit, stop);
        for (std::size_t p = fit; p-- > begin;) {
          if (IsMark(t[p])) continue;
          Line candidate = Layout(chain, px, styled, p, stop);
          if (candidate.width > wrapWidth) break;
          fit = p;
          fitLine = std::move(candidate);
        }
      }
      lines.push_back(std::move(fitLine));
      stop = fit;
      while (stop > begin && IsSpace(t[stop - 1])) --stop;
    }
  }

  RenderedText Draw(const TextRequest& request) {
    RenderedText result;
    SDL_Surface* canvas = DrawSurface(request, result);
    if (!canvas) return result;
    if (renderer) {
      result.texture = SDL_CreateTextureFromSurface(renderer, canvas);
      if (result.texture) SDL_SetTextureBlendMode(result.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(canvas);
    return result;
  }

  // The block as a straight-alpha ARGB8888 surface (the caller frees it), its measures in
  // `result`; null when nothing is drawn.
  SDL_Surface* DrawSurface(const TextRequest& request, RenderedText& result) {
    Chain* chain = Find(request.font);
    const int px = PixelSize(request.pixelSize);
    if (!chain || px == 0 || !Started(*chain)) return nullptr;
    const Styled styled = ParseText(request.utf8, request.color, request.richText);
    if (styled.text.empty()) return nullptr;
    const std::vector<Line> lines = Wrap(*chain, px, styled, request.wrapWidth);

    TTF_Font* primary = Font(chain->faces[0], px);
    if (!primary) return nullptr;
    const int pitch = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(primary) * request.lineSpacing)));
    const int ascent = TTF_FontAscent(primary);
    const int nominal = ascent + pitch * static_cast<int>(lines.size() - 1) - TTF_FontDescent(primary);

    // Draw every run first: where the ink really ends decides how much room the block needs
    // beyond its nominal lines.
    struct Placed {
      SDL_Surface* surface;
      int x, y;
      Uint8 alpha;
    };
    std::vector<Placed> placed;
    int width = 0, inkTop = 0, inkBottom = nominal;
    for (const auto& line : lines) width = std::max(width, line.width);
    for (std::size_t li = 0; li < lines.size(); ++li) {
      const Line& line = lines[li];
      int x = 0;
      if (request.align == HAlign::Center) x = (width - line.width) / 2;
      if (request.align == HAlign::Right) x = width - line.width;
      const int baseline = ascent + pitch * static_cast<int>(li);
      for (const auto& run : line.runs) {
        if (SDL_Surface* surface = DrawRun(*chain, px, run)) {
          // SDL_ttf grows the surface upwards for glyphs taller than the ascent.
          TTF_Font* font = Font(chain->faces[static_cast<std::size_t>(run.face)], px);
          const int y = baseline - TTF_FontAscent(font) - TopOverflow(font, run, surface->h);
          int first = 0, last = 0;
          if (InkRows(surface, &first, &last)) {
            inkTop = std::min(inkTop, y + first);
            inkBottom = std::max(inkBottom, y + last + 1);
          }
          placed.push_back({surface, x, y, run.color.a});
        }
        x += run.width;
      }
    }
    const int height = inkBottom - inkTop;
    result.width = width;
    result.height = height;
    result.overflowTop = -inkTop;
    SDL_Surface* canvas = width > 0 && height > 0
                              ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                               SDL_PIXELFORMAT_ARGB8888)
                              : nullptr;
    if (canvas) SDL_FillRect(canvas, nullptr, 0);
    for (const auto& p : placed) {
      if (canvas) BlendOver(canvas, p.surface, p.x, p.y - inkTop, p.alpha);
      SDL_FreeSurface(p.surface);
    }
    return canvas;
  }

  // The run in its colour (alpha applied when composing), as an ARGB8888 surface.
  SDL_Surface* DrawRun(Chain& chain, int px, const Run& run) {
    TTF_Font* font = Font(chain.faces[static_cast<std::size_t>(run.face)], px);
    if (!font || run.utf8.empty() || run.width <= 0) return nullptr;
    TTF_SetFontScriptName(font, run.script);
    const SDL_Color opaque{run.color.r, run.color.g, run.color.b, 255};
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), opaque);
    if (!drawn || drawn->format->format == SDL_PIXELFORMAT_ARGB8888) return drawn;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    return argb;
  }

  // First and last rows with any coverage; false for a blank surface (spaces).
  static bool InkRows(SDL_Surface* surface, int* first, int* last) {
    *first = -1;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                        y * surface->pitch);
      for (int x = 0; x < surface->w; ++x)
        if (row[x] >> 24) {
          if (*first < 0) *first = y;
          *last = y;
          break;
        }
    }
    return *first >= 0;
  }

  // How far a run's surface reaches above the font's ascent: the tallest glyph top beyond
  // it, bounded by the extra height SDL_ttf actually gave the surface.
  static int TopOverflow(TTF_Font* font, const Run& run, int surfaceHeight) {
    const int extra = surfaceHeight - TTF_FontHeight(font);
    if (extra <= 0) return 0;
    int over = 0;
    for (const char32_t c : utf8::Decode(run.utf8)) {
      int minx, maxx, miny, maxy, advance;
      if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
        over = std::max(over, maxy - TTF_FontAscent(font));
    }
    return std::clamp(over, 0, extra);
  }
};

FontLibrary::FontLibrary(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  if (TTF_Init() < 0) {
    Debug::LogError(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    return;
  }
  impl_->ttfStarted = true;
  // Nothing is looked up yet: fontconfig loads and the chains grow on first use.
  for (const auto& recipe : ChainRecipes()) {
    Impl::Chain chain;
    chain.recipe = &recipe;
    impl_->chains.push_back(std::move(chain));
  }
}

FontLibrary::~FontLibrary() = default;

float FontLibrary::MeasureWidth(const std::string& font, float size, std::string_view utf8) {
  Impl::Chain* chain = impl_->Find(font);
  const int px = Impl::PixelSize(size);
  if (!chain || px == 0) return 0;
  const Styled styled = ParseText(utf8, SDL_Color{255, 255, 255, 255}, false);
  return static_cast<float>(impl_->Layout(*chain, px, styled, 0, styled.text.size()).width);
}

float FontLibrary::LineHeight(const std::string& font, float size) {
  Impl::Chain* chain = impl_->Find(font);
  const int px = Impl::PixelSize(size);
  if (!chain || px == 0 || !impl_->Started(*chain)) return 0;
  TTF_Font* primary = impl_->Font(chain->faces[0], px);
  return primary ? static_cast<float>(TTF_FontLineSkip(primary)) : 0.f;
}

bool FontLibrary::Covers(const std::string& font, char32_t codepoint) {
  Impl::Chain* chain = impl_->Find(font);
  return chain && impl_->Provider(*chain, codepoint) >= 0;
}

namespace {

void AppendKey(std::string& key, const TextRequest& request) {
  key += request.font;
  key.push_back('\0');
  const auto sizeBits = std::bit_cast<std::uint32_t>(request.pixelSize);
  key.append(reinterpret_cast<const char*>(&sizeBits), sizeof sizeBits);
  key.append(reinterpret_cast<const char*>(&request.color), sizeof request.color);
  key.append(reinterpret_cast<const char*>(&request.wrapWidth), sizeof request.wrapWidth);
  key.append(reinterpret_cast<const char*>(&request.lineSpacing), sizeof request.lineSpacing);
  key.push_back(static_cast<char>(request.richText));
  key.push_back(static_cast<char>(request.align));
  key += request.utf8;
}

}  // namespace

RenderedText FontLibrary::Render(const TextRequest& request) {
  std::string key;
  key.reserve(request.font.size() + request.utf8.size() + 24);
  AppendKey(key, request);
  if (auto it = impl_->cache.find(key); it != impl_->cache.end()) {
    it->second.used = true;
    return it->second.text;
  }
  RenderedText text = impl_->Draw(request);
  impl_->cache.emplace(std::move(key), Impl::Entry{text, true});
  return text;
}

ComposedText FontLibrary::RenderComposite(const std::vector<TextLayer>& layers) {
  std::string key;
  for (const TextLayer& layer : layers) {
    AppendKey(key, layer.request);
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(&layer.x), sizeof layer.x);
    key.append(reinterpret_cast<const char*>(&layer.y), sizeof layer.y);
    key.push_back(static_cast<char>(layer.alpha));
  }
  if (auto it = impl_->composed.find(key); it != impl_->composed.end()) {
    it->second.used = true;
    return it->second.text;
  }
  ComposedText result;
  struct Drawn {
    SDL_Surface* surface;
    int x, y;
    Uint8 alpha;
  };
  std::vector<Drawn> drawn;
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (const TextLayer& layer : layers) {
    RenderedText measures;
    SDL_Surface* surface = impl_->DrawSurface(layer.request, measures);
    if (!surface) continue;
    drawn.push_back({surface, layer.x, layer.y, layer.alpha});
    x0 = std::min(x0, layer.x);
    y0 = std::min(y0, layer.y);
    x1 = std::max(x1, layer.x + surface->w);
    y1 = std::max(y1, layer.y + surface->h);
  }
  if (!drawn.empty()) {
    result.x = x0;
    result.y = y0;
    result.width = x1 - x0;
    result.height = y1 - y0;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, result.width, result.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas) {
      SDL_FillRect(canvas, nullptr, 0);
      for (const Drawn& d : drawn) BlendOver(canvas, d.surface, d.x - x0, d.y - y0, d.alpha);
      if (impl_->renderer) {
        result.texture = SDL_CreateTextureFromSurface(impl_->renderer, canvas);
        if (result.texture) SDL_SetTextureBlendMode(result.texture, SDL_BLENDMODE_BLEND);
      }
      SDL_FreeSurface(canvas);
    }
    for (const Drawn& d : drawn) SDL_FreeSurface(d.surface);
  }
  impl_->composed.emplace(std::move(key), Impl::Composed{result, true});
  return result;
}

void FontLibrary::Keep(SDL_Texture* texture) {
  if (texture) impl_->kept.insert(texture);
}

void FontLibrary::Trim() {
  auto& kept = impl_->kept;
  std::erase_if(impl_->cache, [&kept](auto& entry) {
    if (entry.second.used || kept.contains(entry.second.text.texture)) return false;
    if (entry.second.text.texture) SDL_DestroyTexture(entry.second.text.texture);
    return true;
  });
  for (auto& [key, entry] : impl_->cache) entry.used = false;
  std::erase_if(impl_->composed, [&kept](auto& entry) {
    if (entry.second.used || kept.contains(entry.second.text.texture)) return false;
    if (entry.second.text.texture) SDL_DestroyTexture(entry.second.text.texture);
    return true;
  });
  for (auto& [key, entry] : impl_->composed) entry.used = false;
  kept.clear();
}

std::size_t FontLibrary::CacheSize() const { return impl_->cache.size(); }

std::vector<std::string> FontLibrary::ChainFiles(const std::string& font) const {
  std::vector<std::string> files;
  for (auto& chain : impl_->chains)
    if (font == chain.recipe->name) {
      impl_->Complete(chain);
      for (const auto& face : chain.faces) files.push_back(face.file.file);
    }
  return files;
}

std::size_t FontLibrary::FacesFound(const std::string& font) const {
  for (const auto& chain : impl_->chains)
    if (font == chain.recipe->name) return chain.faces.size();
  return 0;
}

}  // namespace engine::sdl
