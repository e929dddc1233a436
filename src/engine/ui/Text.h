#pragma once
// A text label laid out in its element's rectangle.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public ComponentOf<Text, Graphic> {
 public:
  static constexpr const char* kTypeName = "Text";
  static constexpr std::uint32_t kCategory = ComponentCategory::Text;
  std::string text;
  std::string font = "titan";  // fallback chain name
  int fontSize = 14;           // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  bool supportRichText = true;
  float lineSpacing = 1;

  // The text without colour tags, as measured and as the driver reads it.
  static std::string StripRichText(const std::string& s);
  void Inspect(Fields& f) const override;
};

}  // namespace engine
