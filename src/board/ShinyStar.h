#pragma once
// The moving shine across a won star: after `delay` seconds it sweeps down from `top` to
// -`top` at `speed` units per second, and starts again every `step` seconds.
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace kavo {

class ShinyStar : public engine::BehaviourOf<ShinyStar> {
 public:
  static constexpr const char* kTypeName = "ShinyStar";

  // Authored: the highlight band, a clipping element moved across the star. Its child 0, the
  // lit copy of the star, is held still on the star, so only the part of the star inside the
  // band lights up.
  engine::GameObject* shine = nullptr;
  float top = 130;
  float speed = 400;
  float step = 4;
  float delay = 1;

  float t = 0;
  float y = 0;
  float d = 0;

  void Start() override;
  void Update() override;
  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const engine::Component::RefMap& map) override;

 private:
  void PlaceShine();
};

}  // namespace kavo
