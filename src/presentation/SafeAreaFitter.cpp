#include "presentation/SafeAreaFitter.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace kavo {
using namespace engine;

SafeAreaFitter::Insets SafeAreaFitter::InsetsFor(Rect safe, float width, float height, float canvasWidth) {
  // Both axes use the horizontal scale: the canvas is a fixed number of units wide.
  const float k = width > 0 ? canvasWidth / width : 0;
  return {{safe.x * k, safe.y * k},
          {-(width - (safe.width + safe.x)) * k, -(height - (safe.height + safe.y)) * k}};
}

void SafeAreaFitter::ApplySafeArea() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect safe = Screen::safeArea();
  // The scale comes from the rectangle the element stretches over, not from the element
  // itself: once inset, its own width no longer spans the screen.
  const Transform* parent = rt->parent();
  const float canvasWidth = parent && parent->IsRect() ? static_cast<const RectTransform*>(parent)->rect().width
                                                       : rt->rect().width;
  const Insets in = InsetsFor(safe, static_cast<float>(Screen::width), static_cast<float>(Screen::height), canvasWidth);
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = in.offsetMax - in.offsetMin;
  rt->anchoredPosition = {in.offsetMin.x + rt->sizeDelta.x * rt->pivot.x, in.offsetMin.y + rt->sizeDelta.y * rt->pivot.y};
  lastSafeArea = safe;
  ++applied;
}

void SafeAreaFitter::Update() {
  const Rect s = Screen::safeArea();
  if (s.x != lastSafeArea.x || s.y != lastSafeArea.y || s.width != lastSafeArea.width ||
      s.height != lastSafeArea.height) {
    ApplySafeArea();
  }
}

void SafeAreaFitter::Inspect(Fields& f) const {
  f.Add("lastSafeArea", lastSafeArea);
  f.Add("applied", applied);
  if (const RectTransform* rt = rectTransform()) {
    f.Add("offsetMin", rt->anchoredPosition - Vector2{rt->sizeDelta.x * rt->pivot.x, rt->sizeDelta.y * rt->pivot.y});
    f.Add("offsetMax", rt->anchoredPosition + Vector2{rt->sizeDelta.x * (1 - rt->pivot.x), rt->sizeDelta.y * (1 - rt->pivot.y)});
  }
}

}  // namespace kavo
