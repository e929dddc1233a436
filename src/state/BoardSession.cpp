/*
 * Advances one level's timers frame by frame and settles its win. BoardSession::Tick reads the
 * pause set once, then feeds the level time and the glow schedule from it. Win sets both a pause
 * reason and won_, so the clock stops and a running glow ends on the next Tick. HintStock stands
 * apart and is ticked by its holder.
 */
#include "state/BoardSession.h"

#include <algorithm>

#include "level/LevelNumbering.h"
#include "state/StarRating.h"

namespace kavo {

std::string PauseReasons::Names() const {
  // Indexed by the enum's value, so the order must match PauseReason and a new reason needs a name
  // here.
  static constexpr const char* kNames[] = {"opening", "popup", "animation", "video", "won"};
  std::string out;
  for (unsigned r = 0; r < std::size(kNames); ++r) {
    if (!Has(static_cast<PauseReason>(r))) continue;
    if (!out.empty()) out += ',';
    out += kNames[r];
  }
  return out;
}

void HintStock::Unlock(float limit) {
  hintLeft = kHintsPerVideo;
  timeRemaining = limit;
  running = true;
}

bool HintStock::Take() {
  hintLeft -= 1;
  if (hintLeft != 0) return false;
  // running stays true, so the next Tick also returns true and clears it.
  timeRemaining = 0;
  return true;
}

bool HintStock::Tick(float dt) {
  if (!running) return false;
  if (timeRemaining > 0) {
    timeRemaining -= dt;
    return false;
  }
  running = false;
  return true;
}

void GlowSchedule::Advance(float dt) {
  opacity_ += direction_ * kFadePerSecond * dt;
  if (opacity_ >= 1) {
    opacity_ = 1;
    direction_ = -1;
  } else if (opacity_ <= 0) {
    opacity_ = 0;
    direction_ = 1;
  }
  elapsed_ += dt;
}

GlowSchedule::Step GlowSchedule::Tick(float dt, bool playing, bool locked, bool won) {
  if (glowing_) {
    // Opacity is clamped to exactly 0 at the bottom of each pulse, so a glow past 8 s ends dark,
    // not mid-fade.
    if (!locked || won || (elapsed_ >= kShortest && opacity_ <= 0)) {
      glowing_ = false;
      // Counted from where the first glow starts, so the next one comes kAgainAfter later.
      sinceLast_ = kFirstAfter - kAgainAfter;
      return Step::Ended;
    }
    Advance(dt);
    return Step::Glowing;
  }
  if (!playing || !locked) return Step::Dark;
  sinceLast_ += dt;
  if (sinceLast_ <= kFirstAfter) return Step::Dark;
  sinceLast_ = 0;
  glowing_ = true;
  opacity_ = 0;
  direction_ = 1;
  elapsed_ = 0;
  Advance(dt);
  return Step::Started;
}

GlowSchedule::Step BoardSession::Tick(float dt, bool hintsLocked) {
  const bool playing = !paused();
  if (playing) levelTime_ += dt;
  return glow_.Tick(dt, playing, hintsLocked, won_);
}

WinDecision BoardSession::Win(int hints, int moves, int blocks) {
  won_ = true;
  pause_.Set(PauseReason::Won);
  return {StarRating::CalculStars(hints, moves, blocks), level::IsLastOfPack(level_)};
}

std::optional<std::string> BoardSession::UnlockedPack(long long totalAfter, int gained,
                                                      const std::map<int, std::string>& stageUnlock) {
  const long long low = totalAfter - std::max(gained, 0);
  for (const auto& [threshold, pack] : stageUnlock) {
    // With totalAfter 50 and gained 3, low is 47: threshold 47 was reached before, 48 opens its
    // pack. The map's ascending order makes the first match the lowest.
    if (threshold <= low) continue;
    if (threshold > totalAfter) break;
    return pack;
  }
  return std::nullopt;
}

}  // namespace kavo
