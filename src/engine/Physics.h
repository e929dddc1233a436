#pragma once
// Sphere colliders and the ray cast that picks them.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class SphereCollider : public ComponentOf<SphereCollider> {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  static constexpr std::uint32_t kCategory = ComponentCategory::SphereCollider;
  Vector3 center;
  float radius = 0.5f;
  // World centre and radius (scaled by the largest axis of the object's scale).
  Vector3 WorldCenter() const;
  float WorldRadius() const;
  void Inspect(Fields& f) const override;
};

struct RaycastHit {
  SphereCollider* collider = nullptr;
  Vector3 point;
  float distance = 0;
  GameObject* gameObject() const;
  Transform* transform() const;
};

class Physics {
 public:
  // The nearest collider on active objects that the ray meets within maxDistance.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f);
};

}  // namespace engine
