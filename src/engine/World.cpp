// The world parts: sprite bounds, sphere colliders and the ray cast.
#include <cmath>

#include <functional>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"

namespace engine {

// The rectangle is centred on the local origin, and the corners go round its edge, so neighbours
// in the array share a side.
void SpriteRenderer::GetWorldCorners(Vector2 out[4]) const {
  const Vector2 s = size();
  const Affine2D m = transform()->WorldMatrix();
  out[0] = m.Apply({-s.x / 2, -s.y / 2});
  out[1] = m.Apply({-s.x / 2, s.y / 2});
  out[2] = m.Apply({s.x / 2, s.y / 2});
  out[3] = m.Apply({s.x / 2, -s.y / 2});
}

void SpriteRenderer::Inspect(Fields& f) const {
  f.Add("sprite", sprite);
  f.Add("color", color);
  f.Add("sortingOrder", sortingOrder);
}

Vector3 SphereCollider::WorldCenter() const {
  const Vector2 c = transform()->WorldMatrix().Apply(center.xy());
  // The matrix is planar, so z is only offset by the transform's position and takes no scale.
  return {c.x, c.y, transform()->position().z + center.z};
}

float SphereCollider::WorldRadius() const {
  const Vector3 s = transform()->lossyScale();
  // The largest axis keeps the shape a sphere under uneven scale, and mirroring cannot make the
  // radius negative: radius 2 at scale (1, -3, 1) gives 6.
  return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void SphereCollider::Inspect(Fields& f) const {
  f.Add("radius", radius);
  f.Add("center", center);
}

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

// Finds the nearest hit; hit is left untouched when the result is false.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  bool found = false;
  float best = maxDistance;
  const float dl = ray.direction.Magnitude();
  if (dl <= 0) return false;
  const Vector3 d = ray.direction * (1.f / dl);
  std::function<void(GameObject*)> visit = [&](GameObject* g) {
    // Returning here skips the children as well.
    if (!g->activeSelf() || g->destroyed()) return;
    for (auto* c : g->GetComponents<SphereCollider>()) {
      if (!c->enabled) continue;
      const Vector3 oc = ray.origin - c->WorldCenter();
      const float r = c->WorldRadius();
      const float b = oc.x * d.x + oc.y * d.y + oc.z * d.z;
      const float cc = oc.x * oc.x + oc.y * oc.y + oc.z * oc.z - r * r;
      // With d of unit length, the distances solve t*t + 2*b*t + cc = 0. A ray from z = -5 along
      // +z at a unit sphere on the origin has b = -5, cc = 24, disc = 1, so it enters at t = 4.
      const float disc = b * b - cc;
      if (disc < 0) continue;
      const float sq = std::sqrt(disc);
      float t = -b - sq;
      if (t < 0) t = -b + sq;  // the ray starts inside the sphere
      // At equal distance the sphere visited later replaces the earlier one.
      if (t < 0 || t > best) continue;
      best = t;
      found = true;
      hit.collider = c;
      hit.distance = t;
      hit.point = ray.origin + d * t;
    }
    for (const auto& ch : g->children()) visit(ch.get());
  };
  for (const auto& r : Runtime::Get().roots()) visit(r.get());
  return found;
}

}  // namespace engine
