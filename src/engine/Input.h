#pragma once
// Touches and the mouse. The mouse is touch 0. Positions are screen pixels with the origin at
// the bottom-left. The front end and the automation driver queue raw pointer events in window
// pixels (origin top-left); each frame takes what arrived since the previous one, one phase
// change per finger and frame, so a press and a release never fall in the same frame. Nor does
// a touch move in the frame it ends: a release that comes with a move (a quick flick) ends the
// touch a frame later at the final position, so whoever follows the finger while it is down
// sees the last move before the release.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

enum class PointerAction { Down, Move, Up, Hover };

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Keys by name ("Escape", "Back", "Space", "Return", letters as "R", with Ctrl held as
  // "Ctrl+Z"): pressed this frame.
  static bool GetKeyDown(const std::string& key);
  // Like GetKeyDown, and the press is used up: whoever asks later in the frame sees none. For
  // what lies over the screens and answers a key itself, so the screen below does not too.
  static bool TakeKeyDown(const std::string& key);
  // The back key: Escape on the desktop, the phone's back key.
  static bool GetBackKeyDown() { return GetKeyDown("Escape") || GetKeyDown("Back"); }

  // Feeding, from the front end or the driver (window pixels, origin top-left).
  static void QueuePointer(PointerAction action, float x, float y, int finger = 0);
  static void QueueKey(const std::string& key);
  static void BeginFrame();
  static void Reset();
  static bool HasPendingEvents();
};

}  // namespace engine
