#include "engine/Fonts.h"

#include <cstdint>

namespace engine {
namespace {

// Every code point is half an em wide: crude, but stable, so layout code can be tested
// without any font files.
class EstimateMetrics final : public IFontMetrics {
 public:
  float MeasureWidth(const std::string& /*font*/, float size, std::string_view utf8) override {
    std::size_t codePoints = 0;
    for (const char c : utf8)
      if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++codePoints;
    return 0.5f * size * static_cast<float>(codePoints);
  }
  float LineHeight(const std::string& /*font*/, float size) override { return 1.2f * size; }
  bool Covers(const std::string& /*font*/, char32_t /*codepoint*/) override { return true; }
};

EstimateMetrics& Estimate() {
  static EstimateMetrics metrics;
  return metrics;
}

IFontMetrics* installed = nullptr;

}  // namespace

IFontMetrics& FontMetrics() { return installed ? *installed : Estimate(); }

void SetFontMetrics(IFontMetrics* metrics) { installed = metrics; }

}  // namespace engine
