#pragma once
// Fonts for the SDL front end: fallback chains found through fontconfig, drawn by SDL_ttf. A
// chain is looked up as it is used, one script at a time, so starting costs no font look-up.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Fonts.h"

namespace engine::sdl {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextRequest {
  std::string font;           // chain name: "titan", "noto" or "molto"
  float pixelSize = 16;       // font size in screen pixels
  SDL_Color color{255, 255, 255, 255};
  std::string utf8;           // may hold <color=#rrggbb[aa]>...</color> and <color=name> tags
  bool richText = true;
  int wrapWidth = 0;          // pixels; 0 means a single line, no wrapping
  HAlign align = HAlign::Left;
  float lineSpacing = 1;      // multiple of the font's line distance
};

struct RenderedText {
  SDL_Texture* texture = nullptr;  // owned by the library's cache; valid until the next Trim
  int width = 0;
  int height = 0;
  // Rows above the nominal line box (the first font's ascent over the first baseline) that
  // tall glyphs such as accented capitals need. Draw the texture this much higher than the
  // box so baselines stay where unaccented text has them.
  int overflowTop = 0;
};

// One text of a composed label: a request, where its block's top-left falls in the label's
// own pixels, and the opacity it is laid down with.
struct TextLayer {
  TextRequest request;
  int x = 0, y = 0;
  Uint8 alpha = 255;
};

struct ComposedText {
  SDL_Texture* texture = nullptr;  // owned by the library's cache; valid until the next Trim
  int x = 0, y = 0;                // top-left of the texture in the layers' pixels
  int width = 0;
  int height = 0;
};

class FontLibrary final : public IFontMetrics {
 public:
  explicit FontLibrary(SDL_Renderer* renderer);
  ~FontLibrary() override;
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // IFontMetrics
  float MeasureWidth(const std::string& font, float size, std::string_view utf8) override;
  float LineHeight(const std::string& font, float size) override;
  bool Covers(const std::string& font, char32_t codepoint) override;

  // Renders (or returns from cache) a block of text. Lines are broken at spaces to fit
  // wrapWidth (a word longer than the width is broken where it must), '\n' always breaks.
  RenderedText Render(const TextRequest& request);

  // Lays the layers one over another, first at the bottom, into one texture (or returns it
  // from cache): an outlined or shadowed label drawn as one copy instead of one per layer.
  // Composed exactly, so the texture drawn over anything looks as the layers drawn one by one.
  ComposedText RenderComposite(const std::vector<TextLayer>& layers);

  // Drops cached textures not used since the previous call (call once per frame).
  void Trim();
  // Counts a texture Render or RenderComposite gave as used, for a caller that draws it again
  // without asking for it again.
  void Keep(SDL_Texture* texture);
  // Number of cached texts, for tests and the debug overlay.
  std::size_t CacheSize() const;

  // The font files of a chain, in fallback order, with every script looked up (for logs and
  // tests).
  std::vector<std::string> ChainFiles(const std::string& font) const;
  // How many faces of a chain have been looked up so far (for tests).
  std::size_t FacesFound(const std::string& font) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
