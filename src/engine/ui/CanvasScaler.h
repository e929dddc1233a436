#pragma once
// Lays a piece of interface out in units of a reference resolution instead of the canvas's own
// 400-unit width, so a window authored for a 1080 x 1920 portrait screen keeps its proportions
// on a phone and on a tablet. Put it on a rectangle under a root canvas: the rectangle is
// stretched over the whole screen in reference units and scaled back to canvas units, and its
// children are authored in reference units.
//
// In the blend mode the scale is taken between matching the width (match 0) and matching the
// height (match 1), blended on a log scale so that halfway is the geometric mean.
#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class CanvasScaler : public BehaviourOf<CanvasScaler> {
 public:
  static constexpr const char* kTypeName = "CanvasScaler";
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;  // 0 width, 1 height

  // Screen pixels per reference unit for a screen of that size.
  float ScaleFactorFor(float screenWidth, float screenHeight) const;
  float ScaleFactor() const;
  // The screen's size in reference units.
  Vector2 ReferenceSize() const;
  // Sizes and scales the rectangle for the screen as it is now (also done every frame).
  void Apply();

  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }
  void Inspect(Fields& f) const override;
};

}  // namespace engine
