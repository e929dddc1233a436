#pragma once
// Pointer events for the canvas: the front-most raycast target under the pointer receives
// them, and each event goes to the first object up its parent chain that handles it.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;        // screen pixels, origin bottom-left
  Vector2 pressPosition;
  Vector2 delta;
  // Handles, not pointers: a press outlives frames, and a scene load or a handler may destroy
  // what it pressed; a gone object reads as null and gets no more events.
  Ref<GameObject> pointerCurrentRaycast;  // front-most target under the pointer
  Ref<GameObject> pointerPressRaycast;    // the one under the press
  Ref<GameObject> pointerPress;           // receiver of down/up/click
  Ref<GameObject> pointerDrag;            // receiver of drag events (may be handed over)
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
};

class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };

enum class PointerEvent { Down, Up, Click, InitializePotentialDrag, BeginDrag, Drag, EndDrag };

class ExecuteEvents {
 public:
  // Calls the event on every enabled handler component of `target`; true when one handled it.
  static bool Execute(GameObject* target, PointerEventData& e, PointerEvent kind);
  // The first object from `start` up its parents that can handle the event.
  static GameObject* GetEventHandler(GameObject* start, PointerEvent kind);
  static GameObject* ExecuteHierarchy(GameObject* start, PointerEventData& e, PointerEvent kind);
};

class EventSystem {
 public:
  // Canvas point (root canvas units) of a screen pixel position.
  static Vector2 ScreenToCanvas(Vector2 screen);
  // Front-most raycast target at a screen position, or null.
  static GameObject* RaycastAt(Vector2 screen);
  // All targets under the point, front-most first.
  static std::vector<GameObject*> RaycastAll(Vector2 screen);
  // Dispatches the pointer events of this frame's touches (called by the runtime).
  static void Process();
  static void Reset();
  // True while the pointer is pressed on a canvas target (the world below should ignore it).
  static bool IsPointerOverCanvas();
  static float dragThreshold();  // pixels
  static PointerEventData* Current();
};

}  // namespace engine
