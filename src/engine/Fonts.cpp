#include "engine/Fonts.h"

#include "engine/Utf8.h"

namespace engine {
namespace {

// Every code point is half an em wide: crude, but stable, so layout code can be tested
// without any font files.
class EstimateMetrics final : public IFontMetrics {
 public:
  float MeasureWidth(const std::string& /*font*/, float size, std::string_view utf8) override {
    return 0.5f * size * static_cast<float>(utf8::Length(utf8));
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
