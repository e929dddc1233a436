#pragma once
// Something drawn on the canvas: a colour and whether it catches touches.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Graphic : public Component {
 public:
  static constexpr std::uint32_t kCategory = ComponentCategory::Graphic;
  std::uint32_t Category() const override { return kCategory; }
  Color color;
  bool raycastTarget = true;
  // Set by a button's colour transition; multiplied into the colour when drawn.
  Color tint;
};

}  // namespace engine
