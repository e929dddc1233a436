/*
 * Turns the first touch of each frame into pointer events on canvas objects. Process keeps one
 * press in a shared state from its Began to its end: a raycast picks the object under the finger,
 * a climb up its parents finds the receiver, and Execute calls that object's handlers. Handlers
 * may destroy objects or change the event data at any step, so receivers are held as Ref and read
 * again before each use.
 */
#include "engine/EventSystem.h"

#include <algorithm>
#include <functional>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

struct PointerState {
  PointerEventData data;
  bool active = false;
};

// The single press state, shared by Process, Reset and the queries; Current points straight into
// it.
PointerState& P() {
  static PointerState p;
  return p;
}

bool Usable(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->enabled;
}

// Looks each id up again before its call, so a component destroyed by an earlier handler is
// skipped and one added meanwhile is not called. True once at least one handler ran.
template <class H, class F>
bool Dispatch(GameObject* target, F call) {
  if (!target || target->destroyed()) return false;
  bool handled = false;
  // Handlers may add components or destroy the object; work on a snapshot of ids.
  const std::uint64_t targetId = target->instanceId();
  std::vector<std::uint64_t> ids;
  for (const auto& c : target->components()) ids.push_back(c->instanceId());
  for (auto id : ids) {
    // Once the target itself is gone, its component list may no longer be read.
    if (!IsAlive(targetId)) break;
    if (!IsAlive(id)) continue;
    Component* comp = nullptr;
    for (const auto& c : target->components())
      if (c->instanceId() == id) comp = c.get();
    if (!comp || !Usable(comp)) continue;
    // The handler interfaces do not derive from Component, so only a dynamic cast can reach them.
    if (auto* h = dynamic_cast<H*>(comp)) {
      call(h);
      handled = true;
    }
  }
  return handled;
}

template <class H>
bool CanHandle(GameObject* g) {
  for (const auto& c : g->components())
    if (dynamic_cast<H*>(c.get()) && Usable(c.get())) return true;
  return false;
}

bool CanHandle(GameObject* g, PointerEvent kind) {
  switch (kind) {
    case PointerEvent::Down: return CanHandle<IPointerDownHandler>(g);
    case PointerEvent::Up: return CanHandle<IPointerUpHandler>(g);
    case PointerEvent::Click: return CanHandle<IPointerClickHandler>(g);
    case PointerEvent::InitializePotentialDrag: return CanHandle<IInitializePotentialDragHandler>(g);
    case PointerEvent::BeginDrag: return CanHandle<IBeginDragHandler>(g);
    case PointerEvent::Drag: return CanHandle<IDragHandler>(g);
    case PointerEvent::EndDrag: return CanHandle<IEndDragHandler>(g);
  }
  return false;
}

// Adds the deepest, last children first and the object after them, which gives front-most first.
// The flags go by value, so what a group or mask sets reaches its own subtree but not its
// siblings.
void CollectTargets(GameObject* g, Vector2 p, bool blocked, bool masked, std::vector<GameObject*>& out) {
  if (!g->activeSelf() || g->destroyed()) return;
  if (auto* group = g->GetComponent<CanvasGroup>(); group && group->enabled)
    blocked = group->ignoreParentGroups ? !group->blocksRaycasts : (blocked || !group->blocksRaycasts);
  auto* rt = g->rectTransform();
  if (rt && g->GetComponent<RectMask>() && !rt->ContainsWorldPoint(p)) masked = true;
  for (int i = g->childCount() - 1; i >= 0; --i) CollectTargets(g->GetChild(i), p, blocked, masked, out);
  if (blocked || masked || !rt) return;
  auto* gr = g->GetComponent<Graphic>();
  if (gr && gr->enabled && gr->raycastTarget && rt->ContainsWorldPoint(p)) out.push_back(g);
}

}  // namespace

bool ExecuteEvents::Execute(GameObject* t, PointerEventData& e, PointerEvent kind) {
  switch (kind) {
    case PointerEvent::Down: return Dispatch<IPointerDownHandler>(t, [&](auto* h) { h->OnPointerDown(e); });
    case PointerEvent::Up: return Dispatch<IPointerUpHandler>(t, [&](auto* h) { h->OnPointerUp(e); });
    case PointerEvent::Click: return Dispatch<IPointerClickHandler>(t, [&](auto* h) { h->OnPointerClick(e); });
    case PointerEvent::InitializePotentialDrag:
      return Dispatch<IInitializePotentialDragHandler>(t, [&](auto* h) { h->OnInitializePotentialDrag(e); });
    case PointerEvent::BeginDrag: return Dispatch<IBeginDragHandler>(t, [&](auto* h) { h->OnBeginDrag(e); });
    case PointerEvent::Drag: return Dispatch<IDragHandler>(t, [&](auto* h) { h->OnDrag(e); });
    case PointerEvent::EndDrag: return Dispatch<IEndDragHandler>(t, [&](auto* h) { h->OnEndDrag(e); });
  }
  return false;
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* start, PointerEvent kind) {
  for (GameObject* g = start; g; g = g->parent())
    if (CanHandle(g, kind)) return g;
  return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* start, PointerEventData& e, PointerEvent kind) {
  GameObject* h = GetEventHandler(start, kind);
  if (h) Execute(h, e, kind);
  return h;
}

Vector2 EventSystem::ScreenToCanvas(Vector2 s) { return s / Canvas::ScaleFactor(); }

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) {
  const Vector2 p = ScreenToCanvas(screen);
  std::vector<std::pair<int, GameObject*>> canvases;
  const auto& roots = Runtime::Get().roots();
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (auto* c = roots[i]->GetComponent<Canvas>(); c && c->enabled) canvases.push_back({c->sortingOrder, roots[i].get()});
  // Front first: higher sorting order, then the later root.
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<GameObject*> out;
  // Read backwards, equal orders put the later root in front: A, B, C with orders 0, 5, 0 sort to
  // A, C, B and are visited B, C, A.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) CollectTargets(it->second, p, false, false, out);
  return out;
}

GameObject* EventSystem::RaycastAt(Vector2 screen) {
  auto all = RaycastAll(screen);
  return all.empty() ? nullptr : all.front();
}

// Two percent of the screen width but at least 6 pixels: 1080 gives 21.6, while 300 or less gives
// 6.
float EventSystem::dragThreshold() { return std::max(6.f, static_cast<float>(Screen::width) * 0.02f); }

PointerEventData* EventSystem::Current() { return P().active ? &P().data : nullptr; }

// Goes by where the press began, so it holds while the finger slides off the target.
bool EventSystem::IsPointerOverCanvas() { return P().active && P().data.pointerPressRaycast; }

void EventSystem::Reset() { P() = PointerState{}; }

void EventSystem::Process() {
  auto& st = P();
  if (Input::touchCount() == 0) {
    st.active = false;
    return;
  }
  const Touch t = Input::GetTouch(0);
  auto& e = st.data;
  if (t.phase == TouchPhase::Began) {
    e = PointerEventData{};
    e.pointerId = t.fingerId;
    e.position = e.pressPosition = t.position;
    GameObject* hit = RaycastAt(t.position);
    e.pointerCurrentRaycast = e.pointerPressRaycast = hit;
    e.eligibleForClick = true;
    st.active = true;
    if (hit) {
      GameObject* press = ExecuteEvents::GetEventHandler(hit, PointerEvent::Down);
      // Takes the id before the handler runs; afterwards the bare pointer could not tell whether
      // its object still exists.
      const Ref<GameObject> pressed = press;
      if (press) ExecuteEvents::Execute(press, e, PointerEvent::Down);
      // The down handler may have removed what it was sent to, or the object under the finger.
      if (!e.pointerPressRaycast || (press && !pressed)) return;
      // An object that handles only clicks still becomes pointerPress, which the click test at
      // release compares against.
      if (!press) press = ExecuteEvents::GetEventHandler(hit, PointerEvent::Click);
      e.pointerPress = press;
      e.pointerDrag = ExecuteEvents::GetEventHandler(hit, PointerEvent::Drag);
      if (GameObject* drag = e.pointerDrag.get()) ExecuteEvents::Execute(drag, e, PointerEvent::InitializePotentialDrag);
    }
    return;
  }
  if (!st.active) return;
  // The delta needs the old position, so it is taken before the overwrite.
  e.delta = t.position - e.position;
  e.position = t.position;
  e.pointerCurrentRaycast = RaycastAt(t.position);
  const bool moved = e.delta.x != 0 || e.delta.y != 0;
  // With useDragThreshold turned off, say by an InitializePotentialDrag handler, the first
  // movement starts the drag.
  if (e.pointerDrag && !e.dragging && moved &&
      (!e.useDragThreshold || Vector2::Distance(e.pressPosition, e.position) >= dragThreshold())) {
    e.dragging = true;
    ExecuteEvents::Execute(e.pointerDrag.get(), e, PointerEvent::BeginDrag);
    // A separate press receiver gets its Up now and is cleared, so the release sends it no second
    // one. If it is also the drag receiver, it stays pressed until the release.
    if (e.pointerPress && e.pointerPress.get() != e.pointerDrag.get()) {
      ExecuteEvents::Execute(e.pointerPress.get(), e, PointerEvent::Up);
      e.pointerPress = nullptr;
    }
    e.eligibleForClick = false;
  }
  // Also runs in the frame of BeginDrag, so the movement that crossed the threshold is delivered.
  // The receiver is read anew, as BeginDrag may have handed the drag over.
  if (e.dragging && moved && e.pointerDrag) ExecuteEvents::Execute(e.pointerDrag.get(), e, PointerEvent::Drag);
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
    if (GameObject* press = e.pointerPress.get()) {
      ExecuteEvents::Execute(press, e, PointerEvent::Up);
      // The up handler may have destroyed the pressed object or what lies under the pointer.
      GameObject* clickHandler = ExecuteEvents::GetEventHandler(e.pointerCurrentRaycast.get(), PointerEvent::Click);
      // A click needs the press and the release to lead to the same handler; two different
      // children of one button still count, as both climb to it.
      if (e.eligibleForClick && clickHandler && clickHandler == e.pointerPress.get())
        ExecuteEvents::Execute(clickHandler, e, PointerEvent::Click);
    }
    // Comes after Up and Click, with dragging still true while the handler runs.
    if (e.dragging && e.pointerDrag) ExecuteEvents::Execute(e.pointerDrag.get(), e, PointerEvent::EndDrag);
    e.dragging = false;
    st.active = false;
  }
}

}  // namespace engine
