#include "presentation/Curves.h"

namespace kavo::Curves {
using engine::AnimationCurve;

// Keys are (time, value, in tangent, out tangent). Flat tangents at the turning points keep
// the overshoots round; the steep first out-tangents make a move start crisply.

const AnimationCurve& GoUpper() {
  static const AnimationCurve c{{0, 0, 0, 3.2f}, {0.62f, 1.035f, 0, 0}, {1, 1, 0, 0}};
  return c;
}

const AnimationCurve& GoSlowlier() {
  static const AnimationCurve c{{0, 0, 0, 2.2f}, {1, 1, 0, 0}};
  return c;
}

const AnimationCurve& MoveWithBounce() {
  static const AnimationCurve c{{0, 0, 0, 3.6f}, {0.52f, 1.1f, 0, 0}, {0.78f, 0.97f, 0, 0}, {1, 1, 0, 0}};
  return c;
}

const AnimationCurve& LeaveWithBounce() {
  static const AnimationCurve c{{0, 0, 0, 0}, {0.28f, -0.1f, 0, 0}, {1, 1, 3.4f, 0}};
  return c;
}

const AnimationCurve& MoveClassic() {
  static const AnimationCurve c{{0, 0, 0, 0}, {1, 1, 0, 0}};
  return c;
}

const AnimationCurve& MoveWithDown() {
  static const AnimationCurve c{{0, 0, 0, 0.6f}, {0.7f, 1.06f, 0, 0}, {1, 1, 0, 0}};
  return c;
}

const AnimationCurve& PanelMoving() {
  static const AnimationCurve c{{0, 0, 0, 2.6f}, {1, 1, 0, 0}};
  return c;
}

const AnimationCurve& StarWinSmash() {
  static const AnimationCurve c{{0, 0, 0, 0.4f}, {0.58f, 1.16f, 0, 0}, {0.8f, 0.95f, 0, 0}, {1, 1, 0, 0}};
  return c;
}

const AnimationCurve& BounceUp() {
  // Added to a cell's own scale (about 0.1 to 0.2 on the board): a quick swell of about a
  // quarter, a small dip below, and back to nothing.
  static const AnimationCurve c{{0, 0, 0, 0.2f}, {0.3f, 0.035f, 0, 0}, {0.65f, -0.006f, 0, 0}, {1, 0, 0, 0}};
  return c;
}

}  // namespace kavo::Curves
