#pragma once
// Position, rotation about z and scale of an object relative to its parent. Canvas elements
// carry a RectTransform, which also lays the element out inside its parent's rectangle.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform : public ComponentOf<Transform> {
 public:
  static constexpr const char* kTypeName = "Transform";

  Vector3 localPosition;
  Vector3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z, counter-clockwise

  // World placement. For canvas elements "world" means canvas units of the root canvas.
  Affine2D LocalMatrix() const;
  // The same, given the parent's rectangle (null when the parent has none), for a walk down
  // the tree that already knows it.
  Affine2D LocalMatrixWithin(const Rect* parentRect) const;
  Affine2D WorldMatrix() const;
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 lossyScale() const;
  Vector2 TransformPoint(Vector2 local) const { return WorldMatrix().Apply(local); }
  Vector2 InverseTransformPoint(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }

  Transform* parent() const;
  virtual bool IsRect() const { return false; }
  void Inspect(Fields& f) const override;
};

class RectTransform : public Transform {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  const char* TypeName() const override { return kTypeName; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<RectTransform>(*this); }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  bool IsRect() const override { return true; }
  // The rectangle in the element's own space (the pivot at the origin).
  Rect rect() const;
  // Where the pivot sits in the parent's space.
  Vector2 LocalPivotPosition() const;
  // Both, given the parent's rectangle (null when the parent has none).
  Rect RectWithin(const Rect* parentRect) const;
  Vector2 PivotWithin(const Rect* parentRect) const;
  // The four corners in root-canvas units: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector2 out[4]) const;
  bool ContainsWorldPoint(Vector2 canvasPoint) const;

  void SetSize(Vector2 size) { sizeDelta = size; }  // for equal anchors, the size itself
  void Inspect(Fields& f) const override;
};

}  // namespace engine
