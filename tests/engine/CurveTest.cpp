#include <gtest/gtest.h>

#include "engine/Curve.h"

using engine::AnimationCurve;

namespace {

TEST(CurveTest, ClampsOutsideItsKeysAndHitsEveryKey) {
  const AnimationCurve c{{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}};
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.2f);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(7), 1);
  EXPECT_GT(c.Evaluate(0.7f), 1.f);  // the overshoot of a bounce
}

TEST(CurveTest, TangentsShapeTheHermiteSegment) {
  struct Case {
    float inT, outT, at, expected;
  };
  // From (0,0) to (1,1): flat tangents give smoothstep, slope-1 tangents a straight line.
  const Case cases[] = {
      {0, 0, 0.25f, 0.15625f},
      {0, 0, 0.5f, 0.5f},
      {1, 1, 0.25f, 0.25f},
      {1, 1, 0.8f, 0.8f},
      {2, 2, 0.5f, 0.5f},
      {0, 3, 0.5f, 0.875f},  // steep start, flat end: h10 * 3 + h01
  };
  for (const Case& k : cases) {
    const AnimationCurve c{{0, 0, 0, k.outT}, {1, 1, k.inT, 0}};
    EXPECT_NEAR(c.Evaluate(k.at), k.expected, 1e-5f) << k.outT << " " << k.inT << " at " << k.at;
  }
}

TEST(CurveTest, SegmentsOfUnequalLengthUseTheirOwnDuration) {
  // Slope 2 over a segment of length 0.5 is a straight line from 0 to 1.
  const AnimationCurve c{{0, 0, 2, 2}, {0.5f, 1, 2, 0}, {2, 1, 0, 0}};
  EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(1.25f), 1.f, 1e-5f);
}

TEST(CurveTest, KeysAddedOutOfOrderAreSorted) {
  AnimationCurve c;
  c.AddKey({1, 10, 0, 0});
  c.AddKey({0, 0, 0, 0});
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 10);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}

}  // namespace
