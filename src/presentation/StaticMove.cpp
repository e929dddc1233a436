/*
 * Runs timed changes of opacity, scale and position as coroutines that write one value per frame.
 * The four opacity calls share Fade, which differs by component type only through small helpers,
 * while the scale and move tweens each repeat one loop: read the start, add a curve-weighted part
 * of the distance, wait for the frame to end. The target is held through a Ref and resolved again
 * before each write, because it may be destroyed during a wait. Two tweens driving the same
 * property of one object overwrite each other.
 */
#include "presentation/StaticMove.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kavo {
using namespace engine;

namespace {

// Elapsed fraction for the curve; a zero length jumps straight to the end instead of 0 / 0.
float Fraction(float t, float s) { return s > 0 ? t / s : 1.f; }

// The tween's target, checked at every step: a destroyed target ends the tween with an error
// instead of writing through a dangling pointer.
GameObject* Alive(const Ref<GameObject>& target, const char* tween) {
  GameObject* g = target.get();
  if (!g) throw std::runtime_error(std::string(tween) + ": the target no longer exists");
  return g;
}

template <class C>
C* Driven(GameObject* g, const char* tween) {
  C* c = g ? g->GetComponent<C>() : nullptr;
  if (!c) {
    throw std::runtime_error(std::string(tween) + ": " + (g ? g->name : std::string("null target")) + " has no " +
                             C::kTypeName);
  }
  return c;
}

// Reads and writes the one alpha the opacity family drives.
template <class C>
struct AlphaOf {
  static float Get(C* c) { return c->color.a; }
  static void Set(C* c, Color rgb, float alpha) { c->color = {rgb.r, rgb.g, rgb.b, alpha}; }
};
// A canvas group has an alpha but no colour of its own, so the colour passed in is dropped.
template <>
struct AlphaOf<CanvasGroup> {
  static float Get(CanvasGroup* c) { return c->alpha; }
  static void Set(CanvasGroup* c, Color, float alpha) { c->alpha = alpha; }
};
template <class C>
Color ColourOf(C* c) {
  // The choice is made at compile time, so c->color is never compiled for a canvas group. The
  // white returned for it is only a filler that AlphaOf<CanvasGroup>::Set ignores.
  if constexpr (std::is_same_v<C, CanvasGroup>) {
    (void)c;
    return {1, 1, 1, 1};
  } else {
    return c->color;
  }
}

template <class C>
Routine Fade(Ref<GameObject> target, bool appear, float a, float s, const char* tween) {
  GameObject* g = Alive(target, tween);
  C* component = Driven<C>(g, tween);
  // The colour is read once and written back with each step, so a colour change made elsewhere
  // during the fade is lost.
  const Color rgb = ColourOf(component);
  float alpha = AlphaOf<C>::Get(component);
  float t = 0;
  // Alpha is cleared before the object is switched on, so it does not show at its old opacity
  // first.
  if (appear) {
    alpha = 0;
    AlphaOf<C>::Set(component, rgb, alpha);
    g->SetActive(true);
  }
  // A zero length skips the loop and its division, and the end value is written within the first
  // step.
  while (s > 0 && t < 1) {
    t += Time::deltaTime / s;
    // The share taken of the remaining way is t itself. With a = 1, s = 1 and frames of 0.25 s,
    // alpha goes 0.25, 0.625, 0.906, 1. The clamp stops a long frame, where t passes 1, from
    // overshooting a.
    alpha += (a - alpha) * std::clamp(t, 0.f, 1.f);
    AlphaOf<C>::Set(Driven<C>(Alive(target, tween), tween), rgb, alpha);
    co_await EndOfFrame();
  }
  g = Alive(target, tween);
  AlphaOf<C>::Set(Driven<C>(g, tween), rgb, a);
  if (!appear) g->SetActive(false);
}

Transform* TransformOf(const Ref<GameObject>& target, const char* tween) {
  return Alive(target, tween)->transform();
}

RectTransform* RectOf(const Ref<GameObject>& target, const char* tween) {
  GameObject* g = Alive(target, tween);
  RectTransform* rt = g->rectTransform();
  // An object with a plain transform has no anchored position, so it ends the tween with an error
  // here.
  if (!rt) throw std::runtime_error(std::string(tween) + ": " + g->name + " is not a canvas element");
  return rt;
}

}  // namespace

Routine StaticMove::ChangeUIObjectOpacity(GameObject* target, bool appear, float a, float s) {
  return Fade<Image>(target, appear, a, s, "ChangeUIObjectOpacity");
}

Routine StaticMove::ChangeUIAlphaOpacity(GameObject* target, bool appear, float a, float s) {
  return Fade<CanvasGroup>(target, appear, a, s, "ChangeUIAlphaOpacity");
}

Routine StaticMove::ChangeUITextOpacity(GameObject* target, bool appear, float a, float s) {
  return Fade<Text>(target, appear, a, s, "ChangeUITextOpacity");
}

Routine StaticMove::ChangeObjectOpacity(GameObject* target, bool appear, float a, float s) {
  return Fade<SpriteRenderer>(target, appear, a, s, "ChangeObjectOpacity");
}

Routine StaticMove::ChangeUIObjectScale(GameObject* target_, float target_scale, AnimationCurve ac, float s,
                                        bool deactivate) {
  constexpr const char* kTween = "ChangeUIObjectScale";
  const Ref<GameObject> target(target_);
  // Only x is read, and each step writes one value to all axes, so an object with uneven scales
  // becomes even from the first step.
  const float initScale = RectOf(target, kTween)->localScale.x;
  const float path = target_scale - initScale;
  float t = 0;
  // Time is tested before it advances, so the curve is never asked beyond 1. With s = 0.5 and
  // frames of 0.2 s the fractions are 0, 0.4 and 0.8, then the loop ends and the exact value is
  // written below.
  while (t <= s) {
    const float v = initScale + path * ac.Evaluate(Fraction(t, s));
    RectOf(target, kTween)->localScale = {v, v, v};
    t += Time::deltaTime;
    co_await EndOfFrame();
  }
  RectOf(target, kTween)->localScale = {target_scale, target_scale, target_scale};
  // The final scale is written before switching off, so the object holds it when it is next shown.
  if (deactivate) Alive(target, kTween)->SetActive(false);
}

Routine StaticMove::ChangeObjectScale(GameObject* target_, float target_scale, AnimationCurve ac, float s) {
  constexpr const char* kTween = "ChangeObjectScale";
  const Ref<GameObject> target(target_);
  const float initScale = TransformOf(target, kTween)->localScale.x;
  const float path = target_scale - initScale;
  float t = 0;
  // With s = 0 the loop still makes one pass, where Fraction gives 1; a negative s skips it and
  // goes straight to the end value.
  while (t <= s) {
    const float v = initScale + path * ac.Evaluate(Fraction(t, s));
    TransformOf(target, kTween)->localScale = {v, v, 0};
    t += Time::deltaTime;
    co_await EndOfFrame();
  }
  TransformOf(target, kTween)->localScale = {target_scale, target_scale, 0};
}

Routine StaticMove::MoveUIObjectFromAToB(GameObject* target_, Vector2 targetPos, AnimationCurve ac, float s) {
  constexpr const char* kTween = "MoveUIObjectFromAToB";
  const Ref<GameObject> target(target_);
  const Vector2 initPos = RectOf(target, kTween)->anchoredPosition;
  // The path is a signed offset: from (0, 100) to (50, 0) it is (50, -100), so a curve value of
  // 0.5 puts the object at (25, 50).
  const Vector2 path = targetPos - initPos;
  float t = 0;
  while (t <= s) {
    const float f = ac.Evaluate(Fraction(t, s));
    RectOf(target, kTween)->anchoredPosition = {initPos.x + path.x * f, initPos.y + path.y * f};
    t += Time::deltaTime;
    co_await EndOfFrame();
  }
  RectOf(target, kTween)->anchoredPosition = targetPos;
}

Routine StaticMove::MoveUIObjectFromAToBWithTwoCurves(GameObject* target_, Vector2 targetPos, AnimationCurve acX,
                                                      AnimationCurve acY, float s) {
  constexpr const char* kTween = "MoveUIObjectFromAToBWithTwoCurves";
  const Ref<GameObject> target(target_);
  const Vector2 initPos = RectOf(target, kTween)->anchoredPosition;
  const Vector2 path = targetPos - initPos;
  float t = 0;
  while (t <= s) {
    // Both curves are read at the same moment, and the object leaves the straight line wherever
    // they differ: from (0, 0) to (100, 200), values 0.25 and 0.75 give (25, 150).
    const float fx = acX.Evaluate(Fraction(t, s));
    const float fy = acY.Evaluate(Fraction(t, s));
    RectOf(target, kTween)->anchoredPosition = {initPos.x + path.x * fx, initPos.y + path.y * fy};
    t += Time::deltaTime;
    co_await EndOfFrame();
  }
  RectOf(target, kTween)->anchoredPosition = targetPos;
}

Routine StaticMove::MoveObjectFromAToB(GameObject* target_, Vector3 targetPos, AnimationCurve ac, float s) {
  constexpr const char* kTween = "MoveObjectFromAToB";
  const Ref<GameObject> target(target_);
  const Vector3 initPos = TransformOf(target, kTween)->position();
  const Vector3 path{targetPos.x - initPos.x, targetPos.y - initPos.y, targetPos.z - initPos.z};
  float t = 0;
  while (t <= s) {
    const float f = ac.Evaluate(Fraction(t, s));
    // Each step sets the world position from the stored start, so a moving parent does not shift
    // the path.
    TransformOf(target, kTween)->SetPosition({initPos.x + path.x * f, initPos.y + path.y * f, initPos.z + path.z * f});
    t += Time::deltaTime;
    co_await EndOfFrame();
  }
  TransformOf(target, kTween)->SetPosition(targetPos);
}

}  // namespace kavo
