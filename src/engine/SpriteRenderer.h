#pragma once
// A sprite drawn in the world, centred on its object. Lower sorting orders are drawn first;
// within one order, farther objects (larger z) first.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  static constexpr std::uint32_t kCategory = ComponentCategory::SpriteRenderer;
  std::string sprite;
  Color color;
  int sortingOrder = 0;
  bool flipX = false, flipY = false;

  // Size of the sprite in the object's own units (before the object's scale).
  Vector2 size() const {
    const SpriteInfo& s = Sprites::Get(sprite);
    return {s.width, s.height};
  }
  // The drawn corners in world units: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector2 out[4]) const;
  void Inspect(Fields& f) const override;
};

}  // namespace engine
