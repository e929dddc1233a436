#pragma once
// The screen as the game sees it: pixels, origin at the bottom-left.
#include "engine/Math.h"

namespace engine {

class Screen {
 public:
  static inline int width = 450;
  static inline int height = 975;
  static inline float dpi = 160;
  // Safe area in pixels, origin bottom-left; the whole screen unless a notch is faked.
  static Rect safeArea() { return hasSafeArea_ ? safeArea_ : Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}; }
  static void SetSafeArea(Rect r) { safeArea_ = r; hasSafeArea_ = true; }
  static void ClearSafeArea() { hasSafeArea_ = false; }
  static void SetSize(int w, int h);

 private:
  static inline Rect safeArea_{};
  static inline bool hasSafeArea_ = false;
};

}  // namespace engine
