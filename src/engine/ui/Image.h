#pragma once
// A sprite (or a plain rectangle when there is none) stretched over its element's rectangle,
// optionally filled only in part: horizontally, vertically or radially.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public ComponentOf<Image, Graphic> {
 public:
  static constexpr const char* kTypeName = "Image";
  static constexpr std::uint32_t kCategory = ComponentCategory::Image;
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Where the picture goes within its element's rectangle `r`: all of it, or with
  // preserveAspect the largest centred part in the sprite's own shape.
  Rect PictureRect(Rect r) const;

  void Inspect(Fields& f) const override;
};

}  // namespace engine
