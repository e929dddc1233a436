// The board's rules without the engine: pause reasons, the glow schedule, the hint stock over
// time, the level time and what a win decides.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "state/BoardSession.h"

namespace kavo {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(BoardSession, PauseReasonsHoldTogetherAndPlayRunsWhenNoneDoes) {
  PauseReasons p;
  EXPECT_FALSE(p.Any());
  p.Set(PauseReason::PopUp);
  p.Set(PauseReason::Video);
  p.Set(PauseReason::PopUp);  // setting twice is one reason
  EXPECT_EQ(p.Names(), "popup,video");
  p.Clear(PauseReason::PopUp);
  EXPECT_TRUE(p.Any()) << "the video still covers the game";
  p.Clear(PauseReason::Won);  // clearing one that does not hold changes nothing
  EXPECT_EQ(p.Names(), "video");
  p.Clear(PauseReason::Video);
  EXPECT_FALSE(p.Any());
  EXPECT_EQ(p.Names(), "");
}

TEST(BoardSession, LevelTimeRunsOnlyWhilePlaying) {
  BoardSession s(3, 10);
  s.pause().Set(PauseReason::Opening);
  for (int i = 0; i < 60; ++i) s.Tick(kFrame, true);
  EXPECT_EQ(s.levelTime(), 0);
  s.pause().Clear(PauseReason::Opening);
  for (int i = 0; i < 120; ++i) s.Tick(kFrame, true);
  s.pause().Set(PauseReason::PopUp);
  for (int i = 0; i < 600; ++i) s.Tick(kFrame, true);
  EXPECT_NEAR(s.levelTime(), 2.0f, 1e-3);
}

// Seconds from the start at which each glow starts, over `seconds` of frames; `pausedFrom` /
// `pausedFor` pause play for a while, `unlockAt` unlocks hints from then on.
std::vector<float> GlowStarts(float seconds, float pausedFrom = -1, float pausedFor = 0, float unlockAt = 1e9f) {
  BoardSession s;
  std::vector<float> starts;
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) * kFrame;
    if (t >= pausedFrom && t < pausedFrom + pausedFor) {
      s.pause().Set(PauseReason::PopUp);
    } else {
      s.pause().Clear(PauseReason::PopUp);
    }
    if (s.Tick(kFrame, t < unlockAt) == GlowSchedule::Step::Started) starts.push_back(t);
  }
  return starts;
}

TEST(BoardSession, GlowSchedule) {
  struct Case {
    const char* what;
    std::vector<float> starts;
    std::vector<float> expected;  // seconds, to a few frames
  } cases[] = {
      // 25 s of play, then each glow (8 s: it is dark again after its eighth pulse) and 10 s.
      {"plain play", GlowStarts(80), {25.0f, 43.0f, 61.0f, 79.0f}},
      {"a pop-up for 10 s at 5 s delays the first glow by 10 s", GlowStarts(40, 5, 10), {35.0f}},
      {"unlocked hints never glow", GlowStarts(60, -1, 0, 0), {}},
      {"a glow stops when hints unlock, and none follows", GlowStarts(80, -1, 0, 28), {25.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.starts.size(), c.expected.size()) << ::testing::PrintToString(c.starts);
    for (std::size_t i = 0; i < c.starts.size(); ++i) EXPECT_NEAR(c.starts[i], c.expected[i], 4 * kFrame);
  }
}

TEST(BoardSession, AGlowPulsesUnderAPopUpAndStopsAtTheWin) {
  BoardSession s;
  for (int i = 0; i <= 25 * 60; ++i) s.Tick(kFrame, true);
  ASSERT_TRUE(s.glow().glowing());
  s.pause().Set(PauseReason::PopUp);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    s.Tick(kFrame, true);
    peak = std::max(peak, s.glow().opacity());
  }
  EXPECT_NEAR(peak, 1.0f, 1e-3) << "half a second in, the glow is at its brightest";
  EXPECT_NEAR(s.glow().sinceLast(), 0, 1e-6) << "paused, nothing counts towards the next glow";
  s.Win(0, 8, 8);
  EXPECT_EQ(s.Tick(kFrame, true), GlowSchedule::Step::Ended);
  EXPECT_EQ(s.glow().opacity(), 0);
  for (int i = 0; i < 60 * 60; ++i) ASSERT_NE(s.Tick(kFrame, true), GlowSchedule::Step::Started);
}

TEST(BoardSession, HintStockOverTime) {
  HintStock stock;
  EXPECT_FALSE(stock.Tick(kFrame)) << "no period runs";

  stock.Unlock(180);
  EXPECT_EQ(stock.hintLeft, 3);
  EXPECT_FALSE(stock.Take());
  EXPECT_FALSE(stock.Take());
  EXPECT_TRUE(stock.Take()) << "the third hint ends the period";
  EXPECT_EQ(stock.timeRemaining, 0);
  EXPECT_TRUE(stock.Tick(kFrame)) << "and the lock follows on the clock's next frame";
  EXPECT_FALSE(stock.running);
  EXPECT_FALSE(stock.Take()) << "a hint given without a video counts off below zero, and ends nothing";
  EXPECT_EQ(stock.hintLeft, -1);

  // Time running out takes the hints left with the lock; the next video gives three again.
  stock.Unlock(180);
  stock.Take();
  int frames = 0;
  while (!stock.Tick(kFrame)) ++frames;
  EXPECT_NEAR(static_cast<float>(frames) * kFrame, 180.0f, 2 * kFrame);
  EXPECT_EQ(stock.hintLeft, 2);
  stock.Unlock(180);
  EXPECT_EQ(stock.hintLeft, 3);
}

TEST(BoardSession, WinRatesPausesForGoodAndCrownsTheLastOfAPack) {
  struct Case {
    int level, hints, moves, blocks, stars;
    bool last;
  } cases[] = {
      {0, 0, 8, 8, 3, false},
      {78, 0, 24, 8, 2, false},
      {79, 2, 3, 3, 1, true},
      {159 % 80, 0, 8, 8, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.level));
    BoardSession s(0, c.level);
    const WinDecision d = s.Win(c.hints, c.moves, c.blocks);
    EXPECT_EQ(d.stars, c.stars);
    EXPECT_EQ(d.lastOfPack, c.last);
    EXPECT_TRUE(s.won());
    EXPECT_TRUE(s.pause().Has(PauseReason::Won));
    const float before = s.levelTime();
    s.Tick(1, true);
    EXPECT_EQ(s.levelTime(), before) << "the clock stops at the win";
  }
}

TEST(BoardSession, UnlockedPackIsTheLowestThresholdPassed) {
  const std::map<int, std::string> stages = {{20, "Two"}, {45, "Three"}, {46, "Four"}, {90, "Five"}};
  struct Case {
    long long total;
    int gained;
    const char* pack;  // nullptr: no notice
  } cases[] = {
      {20, 3, "Two"},    // 18..20 passes 20
      {19, 3, nullptr},  // 17..19 passes none
      {23, 3, nullptr},  // 20 was passed by an earlier win
      {46, 2, "Three"},  // 45 and 46 both passed: the lower one
      {46, 1, "Four"},
      {90, 0, nullptr},  // a replay that gained nothing passes nothing
      {90, -4, nullptr},
      {1LL << 40, 3, nullptr},  // a damaged total far beyond every threshold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " after a gain of " + std::to_string(c.gained));
    const auto pack = BoardSession::UnlockedPack(c.total, c.gained, stages);
    if (c.pack) {
      ASSERT_TRUE(pack.has_value());
      EXPECT_EQ(*pack, c.pack);
    } else {
      EXPECT_FALSE(pack.has_value());
    }
  }
}

}  // namespace
}  // namespace kavo
