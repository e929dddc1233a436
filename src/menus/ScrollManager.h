#pragma once
// The drag detector of the level chart's scroll view: it only notes that a drag has begun, so
// that the chart's own swipe check can start (and clears the note when it does).
#include "engine/Behaviour.h"
#include "engine/EventSystem.h"

namespace kavo {

class ScrollManager : public engine::BehaviourOf<ScrollManager>, public engine::IBeginDragHandler {
 public:
  static constexpr const char* kTypeName = "ScrollManager";
  bool dragged = false;

  void OnBeginDrag(engine::PointerEventData&) override { dragged = true; }
  void Inspect(engine::Fields& f) const override { f.Add("dragged", dragged); }
};

}  // namespace kavo
