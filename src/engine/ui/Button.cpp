/*
 * Turns pointer events into a pressed flag, a click count and onClick, and shows the state through
 * the graphic's tint in LateUpdate. A click tests interactability afresh, so a button switched off
 * between press and release does not fire. PressAsTap lets a key take the same path: it checks the
 * button, asks TapReaches what lies at the middle, then calls OnPointerClick.
 */
#include "engine/ui/Button.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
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

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ++clicks_;
  onClick.Invoke();
}

void Button::OnDisable() {
  pressed_ = false;
  if (Graphic* g = Target()) g->tint = Color::white();
}

void Button::LateUpdate() {
  Graphic* g = Target();
  if (!g) return;
  // Disabled wins over pressed, as pressed_ can still be set when a held button is switched off.
  g->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::Inspect(Fields& f) const {
  f.Add("interactable", interactable);
  f.Add("clicks", clicks_);
  f.Add("pressed", pressed_);
}

bool TapReaches(const GameObject* target, const GameObject* within) {
  if (!target || !target->activeInHierarchy() || !target->rectTransform()) return false;
  Vector2 c[4];
  target->rectTransform()->GetWorldCorners(c);
  const float k = Canvas::ScaleFactor();
  // Canvas units become screen pixels: at a factor of 1.5 a centre of (200, 100) is tested at
  // (300, 150).
  const Vector2 middle{(c[0].x + c[2].x) / 2 * k, (c[0].y + c[2].y) / 2 * k};
  const GameObject* inside = within ? within : target;
  // The hit may be a child, so its parents are climbed too.
  for (const GameObject* g = EventSystem::RaycastAt(middle); g; g = g->parent())
    if (g == inside) return true;
  return false;
}

bool PressAsTap(GameObject* target, const GameObject* within) {
  Button* button = target ? target->GetComponent<Button>() : nullptr;
  if (!button || !button->isActiveAndEnabled() || !button->IsInteractable() || !TapReaches(target, within)) return false;
  PointerEventData tap;
  button->OnPointerClick(tap);
  return true;
}

}  // namespace engine
