/*
 * Turns local placement into world placement by climbing the parent chain on each call; nothing is
 * cached, so a changed field shows at once. Plain transforms take their translation from
 * localPosition, while rect transforms derive it from anchors, pivot and the parent's rectangle.
 * The Within variants hold the layout arithmetic for a given parent rectangle, and rect and
 * LocalPivotPosition look that rectangle up first.
 */
#include "engine/Transform.h"


#include "engine/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = gameObject_ ? gameObject_->parent() : nullptr;
  return p ? p->transform() : nullptr;
}

Affine2D Transform::LocalMatrix() const {
  Vector2 t = localPosition.xy();
  // For a rect element localPosition.x and y play no part in the placement; only its z is still
  // used, by position and SetPosition.
  if (IsRect()) t = static_cast<const RectTransform*>(this)->LocalPivotPosition();
  return Affine2D::TRS(t, localRotation, {localScale.x, localScale.y});
}

Affine2D Transform::LocalMatrixWithin(const Rect* parentRect) const {
  Vector2 t = localPosition.xy();
  if (IsRect()) t = static_cast<const RectTransform*>(this)->PivotWithin(parentRect);
  return Affine2D::TRS(t, localRotation, {localScale.x, localScale.y});
}

Affine2D Transform::WorldMatrix() const {
  const Transform* p = parent();
  // The parent's matrix stands on the left, so a point goes through the local matrix first and
  // then outwards to the root.
  return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const {
  float z = 0;
  // Depth is a plain sum, untouched by scale or rotation: a child at z 2 under a parent at z 5 is
  // at 7.
  for (const Transform* t = this; t; t = t->parent()) z += t->localPosition.z;
  const Affine2D m = WorldMatrix();
  return {m.tx, m.ty, z};
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  float parentZ = 0;
  for (const Transform* t = p; t; t = t->parent()) parentZ += t->localPosition.z;
  Vector2 local = p ? p->WorldMatrix().Inverse().Apply(world.xy()) : world.xy();
  if (IsRect()) {
    auto* rt = static_cast<RectTransform*>(this);
    // The pivot moves one for one with anchoredPosition, so adding the missing distance is enough
    // and the anchors stay put. A pivot at x 10 that should be at 25 adds 15.
    rt->anchoredPosition = rt->anchoredPosition + (local - rt->LocalPivotPosition());
  } else {
    localPosition.x = local.x;
    localPosition.y = local.y;
  }
  localPosition.z = world.z - parentZ;
}

Vector3 Transform::lossyScale() const {
  // Multiplies the scales axis by axis and ignores rotation, so under a rotated parent with uneven
  // scale it is not the exact world scale.
  Vector3 s = localScale;
  for (const Transform* t = parent(); t; t = t->parent()) {
    s.x *= t->localScale.x;
    s.y *= t->localScale.y;
    s.z *= t->localScale.z;
  }
  return s;
}

void Transform::Inspect(Fields& f) const {
  f.Add("localPosition", localPosition);
  f.Add("localScale", localScale);
  f.Add("localRotation", localRotation);
  const Vector3 p = position();
  f.Add("position", p);
}

namespace {
// Null for a root and for a parent without a rectangle alike; the anchors then have nothing to
// refer to and are ignored.
const RectTransform* RectParent(const RectTransform* rt) {
  const Transform* p = rt->parent();
  return p && p->IsRect() ? static_cast<const RectTransform*>(p) : nullptr;
}
}  // namespace

Rect RectTransform::rect() const {
  const RectTransform* p = RectParent(this);
  if (!p) return RectWithin(nullptr);
  const Rect pr = p->rect();
  return RectWithin(&pr);
}

Rect RectTransform::RectWithin(const Rect* parentRect) const {
  Vector2 size = sizeDelta;
  if (parentRect) {
    const Rect& pr = *parentRect;
    // Anchors 0 and 1 in a parent 300 wide with sizeDelta.x -20 give 280. Equal anchors add
    // nothing, which leaves sizeDelta as the size.
    size.x += pr.width * (anchorMax.x - anchorMin.x);
    size.y += pr.height * (anchorMax.y - anchorMin.y);
  }
  // The pivot is the origin: width 100 with pivot 0.5 runs from -50 to 50.
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPivotPosition() const {
  const RectTransform* p = RectParent(this);
  if (!p) return PivotWithin(nullptr);
  const Rect pr = p->rect();
  return PivotWithin(&pr);
}

Vector2 RectTransform::PivotWithin(const Rect* parentRect) const {
  if (!parentRect) return anchoredPosition;
  const Rect& pr = *parentRect;
  const float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
  const float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
  // The pivot fraction picks a point between the two anchors, then the offset is added. With the
  // parent from -150 to 150, anchors 0 and 1, pivot 0.25 and offset 10, x is -150 + 75 + 10 = -65.
  return {ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x, ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y};
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  const Rect r = rect();
  const Affine2D m = WorldMatrix();
  out[0] = m.Apply({r.xMin(), r.yMin()});
  out[1] = m.Apply({r.xMin(), r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.yMin()});
}

bool RectTransform::ContainsWorldPoint(Vector2 canvasPoint) const {
  const Affine2D inv = WorldMatrix().Inverse();
  // A zero determinant cannot map the point back into the element, so it counts as outside.
  if (inv.Determinant() == 0) return false;
  return rect().Contains(inv.Apply(canvasPoint));
}

void RectTransform::Inspect(Fields& f) const {
  Transform::Inspect(f);
  f.Add("anchorMin", anchorMin);
  f.Add("anchorMax", anchorMax);
  f.Add("pivot", pivot);
  f.Add("anchoredPosition", anchoredPosition);
  f.Add("sizeDelta", sizeDelta);
  const Rect r = rect();
  f.Add("rect", r);
}

}  // namespace engine
