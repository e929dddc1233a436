#pragma once
// A value between min and max, set by pressing or dragging along the element from left to
// right. The fill and handle rectangles follow the value.
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Transform.h"

namespace engine {

class Slider : public BehaviourOf<Slider>, public IPointerDownHandler, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  static constexpr const char* kTypeName = "Slider";
  bool interactable = true;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  Event<float> onValueChanged;

  float value() const { return value_; }
  float normalizedValue() const;
  void SetValue(float v, bool notify = true);
  void SetValueWithoutNotify(float v) { SetValue(v, false); }

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEventData& e) override;
  void RemapReferences(const RefMap& map) override {
    fillRect = map.MapAs(fillRect);
    handleRect = map.MapAs(handleRect);
  }
  void Inspect(Fields& f) const override;

 private:
  void SetFromPointer(const PointerEventData& e);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine
