#pragma once
// The root of an interface tree. The canvas is 400 units wide; its height follows the
// screen's shape (400 x screen height / screen width). Canvas units have their origin at the
// bottom-left of the screen.
#include "engine/Behaviour.h"

namespace engine {

class Canvas : public BehaviourOf<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static constexpr std::uint32_t kCategory = ComponentCategory::Canvas;
  static constexpr float kReferenceWidth = 400;
  int sortingOrder = 0;

  static float Width() { return kReferenceWidth; }
  static float Height();
  static float ScaleFactor();  // screen pixels per canvas unit
  // Keeps the root rectangle equal to the screen (called on creation and every frame).
  void Fit();
  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }
  // Creates a root canvas object with a full-screen rectangle.
  static GameObject* Create(const std::string& name, int sortingOrder = 0);
};

}  // namespace engine
