#pragma once
// On each of the pack menu's two vertical lists: a drag that starts on a pack panel and goes
// more sideways than up or down is handed to the horizontal view, so a sideways swipe anywhere
// on a page still turns it; a mostly vertical one scrolls the list.
#include "engine/Behaviour.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace kavo {

class ScrollHorizontalManager;

class ScrollVerticalManager : public engine::BehaviourOf<ScrollVerticalManager>, public engine::IBeginDragHandler {
 public:
  static constexpr const char* kTypeName = "ScrollVerticalManager";

  // Authored.
  engine::GameObject* ScrollHorizontal = nullptr;

  // Taken when created.
  ScrollHorizontalManager* shm = nullptr;
  engine::ScrollRect* myScrollView = nullptr;
  int handedOver = 0;  // drags handed to the horizontal view, for the driver

  void Awake() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override { ScrollHorizontal = map.Map(ScrollHorizontal); }
};

}  // namespace kavo
