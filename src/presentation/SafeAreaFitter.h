#pragma once
// Keeps an interface element inside the screen's safe area, clear of notches, rounded corners
// and system bars. Put it on an element stretched over its parent (the canvas); it insets the
// element's edges by the unsafe margins, turned from screen pixels into canvas units, and
// follows the safe area when it changes (a rotation, a window resize).
#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace kavo {

class SafeAreaFitter : public engine::BehaviourOf<SafeAreaFitter> {
 public:
  static constexpr const char* kTypeName = "SafeAreaFitter";

  engine::Rect lastSafeArea{};
  int applied = 0;  // how many times the insets were worked out

  void Awake() override { ApplySafeArea(); }
  // Re-applies only when the safe area differs from the one last applied.
  void Update() override;
  void ApplySafeArea();

  // The insets, in canvas units, of safe area `safe` (pixels, origin bottom-left) on a screen
  // of `width` x `height` pixels shown `canvasWidth` units wide: lower-left and upper-right
  // offsets of an element that stretches over the whole canvas.
  struct Insets {
    engine::Vector2 offsetMin;
    engine::Vector2 offsetMax;
  };
  static Insets InsetsFor(engine::Rect safe, float width, float height, float canvasWidth);

  void Inspect(engine::Fields& f) const override;
};

}  // namespace kavo
