#pragma once
// A pressable element. Its graphic (its own Image or Text unless another is set) is tinted
// while pressed and greyed while not interactable.
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Button : public BehaviourOf<Button>, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  static constexpr const char* kTypeName = "Button";
  bool interactable = true;
  Graphic* targetGraphic = nullptr;  // null: the object's own graphic
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Event<> onClick;

  // Interactable itself and not switched off by a group above.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }
  int clicks() const { return clicks_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;
  void RemapReferences(const RefMap& map) override { targetGraphic = map.MapAs(targetGraphic); }
  void Inspect(Fields& f) const override;

 private:
  Graphic* Target() const;
  bool pressed_ = false;
  int clicks_ = 0;
};

// Whether a tap at the middle of `target`'s rectangle would land on `target` or inside `within`
// (the target itself when null): nothing else, a pop-up, a window or an advert, is drawn over
// it there.
bool TapReaches(const GameObject* target, const GameObject* within = nullptr);
// Clicks the button on `target` as a tap on its middle would: only while it is active and
// interactable and TapReaches(target, within). For keys that stand for a button, so every guard
// of the button holds for the key too. False when nothing was clicked.
bool PressAsTap(GameObject* target, const GameObject* within = nullptr);

}  // namespace engine
