/*
 * Lets a subtree be laid out in reference units while it still covers the full-screen canvas.
 * ScaleFactorFor picks the screen pixels per reference unit, ReferenceSize divides the screen by
 * it, and Apply sets that size and a local scale that cancels the canvas's own.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(float sw, float sh) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize || sw <= 0 || sh <= 0 || referenceResolution.x <= 0 ||
      referenceResolution.y <= 0)
    return 1;
  const float kx = sw / referenceResolution.x, ky = sh / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(kx, ky);
    case ScreenMatchMode::Shrink: return std::max(kx, ky);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Blends in logarithms, so that doubling and halving balance: factors 1 and 4 at m = 0.5 give 2,
  // not 2.5.
  return std::exp2(std::lerp(std::log2(kx), std::log2(ky), m));
}

float CanvasScaler::ScaleFactor() const {
  return ScaleFactorFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
}

Vector2 CanvasScaler::ReferenceSize() const {
  const float k = ScaleFactor();
  return {static_cast<float>(Screen::width) / k, static_cast<float>(Screen::height) / k};
}

void CanvasScaler::Apply() {
  auto* rt = rectTransform();
  if (!rt || Screen::width <= 0) return;
  // Centred on the parent (the full-screen canvas), one reference unit = 1/k screen pixels.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = ReferenceSize();
  // On an 800 pixel wide screen with factor 1, the rectangle is 800 units wide and s is 1 / 2,
  // which fills the canvas's 400.
  const float s = ScaleFactor() / Canvas::ScaleFactor();
  rt->localScale = {s, s, 1};
}

void CanvasScaler::Inspect(Fields& f) const {
  f.Add("referenceResolution", referenceResolution);
  f.Add("matchWidthOrHeight", matchWidthOrHeight);
  f.Add("scaleFactor", ScaleFactor());
}

}  // namespace engine
