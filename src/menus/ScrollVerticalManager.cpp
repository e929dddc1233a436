/*
 * Decides once, as a drag begins on a list, whether the gesture belongs to the list or to the
 * horizontal view.
 */
#include "menus/ScrollVerticalManager.h"

#include <cmath>

#include "menus/ScrollHorizontalManager.h"

namespace kavo {
using namespace engine;

void ScrollVerticalManager::Awake() {
  myScrollView = GetComponent<ScrollRect>();
  if (ScrollHorizontal) shm = ScrollHorizontal->GetComponent<ScrollHorizontalManager>();
}

void ScrollVerticalManager::OnBeginDrag(PointerEventData& e) {
  const Vector2 d = e.position - e.pressPosition;
  const bool moving = shm && shm->panelMoving;
  if (std::fabs(d.x) > std::fabs(d.y) && !moving && ScrollHorizontal) {
    // The list's own drag is closed before the event changes its target. A drag of 30 across and
    // 12 down is handed over; equal distances stay with the list.
    if (myScrollView) myScrollView->OnEndDrag(e);
    e.pointerDrag = ScrollHorizontal;
    ExecuteEvents::Execute(ScrollHorizontal, e, PointerEvent::InitializePotentialDrag);
    // The switcher sits on the horizontal view itself, so this begin reaches it too.
    ExecuteEvents::Execute(ScrollHorizontal, e, PointerEvent::BeginDrag);
    ++handedOver;
    return;
  }
  // MovePanel makes the list elastic again when the page arrives.
  if (myScrollView) myScrollView->movementType = moving ? ScrollRect::MovementType::Clamped : ScrollRect::MovementType::Elastic;
}

void ScrollVerticalManager::Inspect(Fields& f) const { f.Add("handedOver", handedOver); }

}  // namespace kavo
