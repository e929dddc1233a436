#pragma once
// The game's named easing curves, authored in one place so every screen moves alike.
// Each maps progress 0..1 to a fraction of the way; bounces overshoot 1 and settle.
#include "engine/Curve.h"

namespace kavo::Curves {

const engine::AnimationCurve& GoUpper();          // pick-up and flight home: quick out, tiny settle
const engine::AnimationCurve& GoSlowlier();       // landing on the board: soft ease-out
const engine::AnimationCurve& MoveWithBounce();   // showing: overshoots, dips, settles
const engine::AnimationCurve& LeaveWithBounce();  // hiding: winds up backwards, then leaves
const engine::AnimationCurve& MoveClassic();      // plain ease-in-out
const engine::AnimationCurve& MoveWithDown();     // eases in, passes a little, comes back
const engine::AnimationCurve& PanelMoving();      // swipe pages: fast start, long glide
const engine::AnimationCurve& StarWinSmash();     // stars slamming onto the win screen
const engine::AnimationCurve& BounceUp();         // a swell added to a scale: 0, up, a small dip, 0

}  // namespace kavo::Curves
