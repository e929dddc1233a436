#pragma once
// Drop shadow and outline of a text or image, drawn behind it.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Shadow : public ComponentOf<Shadow> {
 public:
  static constexpr const char* kTypeName = "Shadow";
  static constexpr std::uint32_t kCategory = ComponentCategory::Shadow;
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};  // canvas units
  bool useGraphicAlpha = true;
};

class Outline : public ComponentOf<Outline> {
 public:
  static constexpr const char* kTypeName = "Outline";
  static constexpr std::uint32_t kCategory = ComponentCategory::Outline;
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
};

// Children are drawn, and touched, only inside this element's rectangle.
class RectMask : public ComponentOf<RectMask> {
 public:
  static constexpr const char* kTypeName = "RectMask";
  static constexpr std::uint32_t kCategory = ComponentCategory::RectMask;
};

}  // namespace engine
