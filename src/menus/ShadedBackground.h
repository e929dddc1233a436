#pragma once
// The menus' background under their dimming backdrop. The backdrop is a full-screen translucent
// layer, and blending one over the whole screen every frame costs as much as all the rest of a
// menu frame put together; while it rests at its usual opacity, the background shows a picture
// with the backdrop already laid over it and the layer itself is not drawn. While it fades, or
// when it is off, the two are drawn as they are.
#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"

namespace kavo {

class ShadedBackground : public engine::BehaviourOf<ShadedBackground> {
 public:
  static constexpr const char* kTypeName = "ShadedBackground";
  engine::Image* shadow = nullptr;  // the backdrop layer
  std::string plain;                // the background alone
  std::string shaded;               // the background with the backdrop at restAlpha over it
  float restAlpha = 0.5f;

  // After the tweens of the last frame, before drawing.
  void LateUpdate() override;
  // Whether the backdrop is showing at its usual opacity.
  bool AtRest() const;

  void Inspect(engine::Fields& f) const override { f.Add("atRest", AtRest()); }
  void RemapReferences(const RefMap& map) override { shadow = map.MapAs(shadow); }
};

}  // namespace kavo
