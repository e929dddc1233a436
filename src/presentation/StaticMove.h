#pragma once
// The game's tweens: timed changes of one object's opacity, scale or position along a curve.
//
// Each operation returns the tween unstarted; the caller starts it on its own behaviour
// (StartCoroutine) and never waits on it. The first step runs at once, every later step at the
// end of a frame, and the last step writes the exact end value. A target that lacks the driven
// component, or is destroyed while the tween runs, stops that tween with a logged error.
#include "engine/Curve.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace kavo {

struct StaticMove {
  // Opacity. With `appear` the target is switched on and starts from alpha 0; without it the
  // target is switched off once alpha `a` is reached. Each step moves alpha a growing share of
  // the remaining way, so the fade speeds up towards its end.
  static engine::Routine ChangeUIObjectOpacity(engine::GameObject* target, bool appear, float a, float s);
  static engine::Routine ChangeUIAlphaOpacity(engine::GameObject* target, bool appear, float a, float s);
  static engine::Routine ChangeUITextOpacity(engine::GameObject* target, bool appear, float a, float s);
  static engine::Routine ChangeObjectOpacity(engine::GameObject* target, bool appear, float a, float s);

  // Scale from the current x scale to `target_scale` along `ac` over `s` seconds. The UI form
  // scales all three axes and may switch the target off at the end; the world form keeps z at 0.
  static engine::Routine ChangeUIObjectScale(engine::GameObject* target, float target_scale, engine::AnimationCurve ac,
                                             float s, bool deactivate);
  static engine::Routine ChangeObjectScale(engine::GameObject* target, float target_scale, engine::AnimationCurve ac,
                                           float s);

  // Position: the UI forms move the anchored position, the world form the world position.
  static engine::Routine MoveUIObjectFromAToB(engine::GameObject* target, engine::Vector2 targetPos,
                                              engine::AnimationCurve ac, float s);
  static engine::Routine MoveUIObjectFromAToBWithTwoCurves(engine::GameObject* target, engine::Vector2 targetPos,
                                                           engine::AnimationCurve acX, engine::AnimationCurve acY,
                                                           float s);
  static engine::Routine MoveObjectFromAToB(engine::GameObject* target, engine::Vector3 targetPos,
                                            engine::AnimationCurve ac, float s);
};

}  // namespace kavo
