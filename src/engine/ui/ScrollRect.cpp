/*
 * Moves a content rectangle inside a view by dragging, then lets it coast or spring back.
 * Beginning a drag records where pointer and content started, and OnDrag places the content from
 * those two points, so the begin event has to come first. LateUpdate settles the content while it
 * is not dragged, and otherwise measures its speed for the coasting after release. Both paths get
 * their edge correction from CalculateOffset and write through SetContentAnchoredPosition, which
 * notifies listeners.
 */
#include "engine/ui/ScrollRect.h"


#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Resistance of an elastic edge: the farther out, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // An overshoot of 100 in a view of 100 gives about 35.5; the result keeps the sign and
  // approaches the view size as the overshoot grows.
  return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// One step of a critically damped spring; the velocity carries over between calls, and dt must be
// above zero.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // A step that would pass the target lands on it instead, with its speed cleared, so the spring
  // does not swing back.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

// Bounds of the content in the view's space.
Rect ContentBounds(const RectTransform* view, const RectTransform* content) {
  Vector2 c[4];
  content->GetWorldCorners(c);
  const Affine2D inv = view->WorldMatrix().Inverse();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto p : c) {
    const Vector2 l = inv.Apply(p);
    x0 = std::min(x0, l.x);
    y0 = std::min(y0, l.y);
    x1 = std::max(x1, l.x);
    y1 = std::max(y1, l.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

RectTransform* ScrollRect::View() const { return viewport ? viewport : rectTransform(); }

Vector2 ScrollRect::LocalCursor(const PointerEventData& e) const {
  return View()->InverseTransformPoint(EventSystem::ScreenToCanvas(e.position));
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (!content || movementType == MovementType::Unrestricted) return offset;
  const Rect view = View()->rect();
  Rect b = ContentBounds(View(), content);
  b.x += delta.x;
  b.y += delta.y;
  auto axis = [](float bMin, float bMax, float vMin, float vMax) {
    // Content smaller than the view keeps its position relative to the view's centre.
    const float extra = (vMax - vMin) - (bMax - bMin);
    // Widening the bounds to the view's size about their own centre makes the result the distance
    // between centres: content 10 to 30 in a view 0 to 100 becomes -30 to 70 and gives 30.
    if (extra > 0) {
      const float centre = (bMin + bMax) / 2, vCentre = (vMin + vMax) / 2;
      (void)vCentre;
      bMin = centre - (vMax - vMin) / 2;
      bMax = centre + (vMax - vMin) / 2;
    }
    // The bounds are now at least as wide as the view, so a gap can open on one side only. Content
    // 20 to 220 in a view 0 to 100 gives -20.
    if (bMin > vMin) return vMin - bMin;
    if (bMax < vMax) return vMax - bMax;
    return 0.f;
  };
  if (horizontal) offset.x = axis(b.xMin(), b.xMax(), view.xMin(), view.xMax());
  if (vertical) offset.y = axis(b.yMin(), b.yMax(), view.yMin(), view.yMax());
  return offset;
}

// Needs content to be set. A locked axis keeps its present position, and listeners hear only of
// real changes.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  if (!horizontal) p.x = content->anchoredPosition.x;
  if (!vertical) p.y = content->anchoredPosition.y;
  if (p != content->anchoredPosition) {
    content->anchoredPosition = p;
    onValueChanged.Invoke(p);
  }
}

// This stops coasting, but content outside its edges still springs back until the drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  pointerStartLocal_ = LocalCursor(e);
  contentStartPosition_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  // Taken from the start of the drag, not the last event, so the edge resistance does not build up
  // on itself.
  const Vector2 delta = LocalCursor(e) - pointerStartLocal_;
  Vector2 pos = contentStartPosition_ + delta;
  const Vector2 offset = CalculateOffset(pos - content->anchoredPosition);
  pos = pos + offset;
  if (movementType == MovementType::Elastic) {
    const Rect view = View()->rect();
    // The offset has already put the content on the edge; this gives back the resisted part of the
    // overshoot.
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// A drag flag left set would keep LateUpdate from settling the content once enabled again.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime;
  if (dt <= 0) return;
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
    Vector2 pos = content->anchoredPosition;
    float* v[2] = {&velocity.x, &velocity.y};
    float* p[2] = {&pos.x, &pos.y};
    const float off[2] = {offset.x, offset.y};
    for (int axis = 0; axis < 2; ++axis) {
      // Each axis settles by itself, so one can spring back while the other coasts. Coasting
      // decays by elapsed time: a rate of 0.135 leaves 13.5% of the speed after a second at any
      // frame rate.
      if (movementType == MovementType::Elastic && off[axis] != 0) {
        *p[axis] = SmoothDamp(*p[axis], *p[axis] + off[axis], *v[axis], elasticity, dt);
        if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
      } else if (inertia) {
        *v[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
        *p[axis] += *v[axis] * dt;
      } else {
        *v[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - content->anchoredPosition);
    SetContentAnchoredPosition(pos);
  }
  if (dragging_ && inertia) {
    const Vector2 newVelocity = (content->anchoredPosition - prevPosition_) / dt;
    // Blending smooths uneven pointer movement: at 60 frames a second each frame counts for a
    // sixth.
    velocity = velocity + (newVelocity - velocity) * std::min(1.f, dt * 10);
  }
  // Stored outside drags too, so that the first frame of a drag does not measure older movement.
  prevPosition_ = content->anchoredPosition;
}

void ScrollRect::Inspect(Fields& f) const {
  f.Add("dragging", dragging_);
  f.Add("velocity", velocity);
  f.Add("horizontal", horizontal);
  f.Add("vertical", vertical);
  f.Add("movementType", movementType == MovementType::Elastic ? "Elastic" : movementType == MovementType::Clamped ? "Clamped" : "Unrestricted");
  if (content) f.Add("contentPosition", content->anchoredPosition);
}

}  // namespace engine
