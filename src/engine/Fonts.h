#pragma once
// Text metrics as the engine sees them. A font is named by its fallback chain ("titan",
// "noto", "molto"); the front end resolves the chain to font files. Sizes and widths are in
// the caller's units: metrics scale linearly, so canvas units in, canvas units out.
#include <string>
#include <string_view>

namespace engine {

class IFontMetrics {
 public:
  virtual ~IFontMetrics() = default;
  // Sum of the glyph advances of a single line of UTF-8 text (no wrapping, no markup).
  virtual float MeasureWidth(const std::string& font, float size, std::string_view utf8) = 0;
  // Distance between two baselines.
  virtual float LineHeight(const std::string& font, float size) = 0;
  // True when some font of the chain has a glyph for the code point.
  virtual bool Covers(const std::string& font, char32_t codepoint) = 0;
};

// The installed metrics; a crude fixed-advance estimate when none is installed (unit tests).
IFontMetrics& FontMetrics();
void SetFontMetrics(IFontMetrics* metrics);

}  // namespace engine
