#pragma once
// An orthographic camera looking along +z. Screen points are pixels, origin bottom-left.
#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
};

class Camera : public BehaviourOf<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  ~Camera() override;

  float orthographicSize = 5;  // half of the visible world height
  Color backgroundColor = Color::Hex(0x1b2a3a);
  int depth = 0;

  // The first enabled camera, the one the world is drawn with.
  static Camera* main();

  float aspect() const;
  float pixelsPerUnit() const;  // screen pixels per world unit
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Ray ScreenPointToRay(Vector2 screen) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Inspect(Fields& f) const override;
};

}  // namespace engine
