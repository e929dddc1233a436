/*
 * Turns pointer events into a pressed state and clicks, from which LateUpdate picks the graphic's
 * tint afresh, so a change in a group above shows without any notification.
 */
#include "engine/ui/Button.h"


#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && gameObject_ && CanvasGroup::GroupsAllowInteraction(gameObject_);
}

Graphic* Button::Target() const {
  if (targetGraphic) return targetGraphic;
  return gameObject_ ? gameObject_->GetComponent<Graphic>() : nullptr;
}

void Button::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

// Clears the press even if the button stopped being interactable while held.
void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ++clicks_;
  onClick.Invoke();
}

// Drops the press and tint, so neither outlasts the disabling.
void Button::OnDisable() {
  pressed_ = false;
  if (Graphic* g = Target()) g->tint = Color::white();
}

void Button::LateUpdate() {
  Graphic* g = Target();
  if (!g) return;
  g->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::Inspect(Fields& f) const {
  f.Add("interactable", interactable);
  f.Add("clicks", clicks_);
  f.Add("pressed", pressed_);
}

}  // namespace engine
