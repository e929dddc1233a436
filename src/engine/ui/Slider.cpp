/*
 * Turns a pointer position into a value and shows it by moving anchors. Pointer events and callers
 * both end in SetValue, which limits the value, updates the rectangles and then notifies.
 */
#include "engine/ui/Slider.h"


#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

float Slider::normalizedValue() const {
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
}

void Slider::SetValue(float v, bool notify) {
  v = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  // Stored before listeners run, so they read the new value; the visuals refresh even without a
  // change, which picks up a new range.
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin = {0, fillRect->anchorMin.y};
    fillRect->anchorMax = {n, fillRect->anchorMax.y};
  }
  if (handleRect) {
    // Equal x anchors make the handle follow a point, while the fill stretches from 0.
    handleRect->anchorMin = {n, handleRect->anchorMin.y};
    handleRect->anchorMax = {n, handleRect->anchorMax.y};
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!interactable || !CanvasGroup::GroupsAllowInteraction(gameObject_)) return;
  auto* rt = rectTransform();
  if (!rt) return;
  const Vector2 local = rt->InverseTransformPoint(EventSystem::ScreenToCanvas(e.position));
  const Rect r = rt->rect();
  if (r.width <= 0) return;
  // With a left edge of -100 and a width of 200, local x 50 is 0.75 of the way.
  SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01((local.x - r.x) / r.width));
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

void Slider::Inspect(Fields& f) const {
  f.Add("value", value_);
  f.Add("interactable", interactable);
}

}  // namespace engine
