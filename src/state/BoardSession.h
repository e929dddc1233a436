#pragma once
// One level on the board as rules, below the screen that shows it: why play is paused (a set of
// reasons, not one flag), the level time, the glow schedule of the locked hint button, the hint
// stock of an unlocked period, and what a win decides (its stars, the crown at the end of a
// pack, the pack a new star total opens). The board's view reads it and its controller drives
// it; nothing here knows the engine, so every rule runs in a plain loop in the tests.
//
// Sections: PauseReasons, HintStock, GlowSchedule, WinDecision, BoardSession.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kavo {

// ---- Why play is blocked ----

// More than one reason can hold at once (the rating pop-up over an advert); play runs when none
// does. While any holds no block is picked up, the bottom buttons do nothing and the level and
// glow timers stand still.
enum class PauseReason : std::uint8_t {
  Opening,    // the entry animation, until it ends
  PopUp,      // settings, the tutorial offer, the rating, the thanks, the reward offer
  Animation,  // the win's celebration runs, or the screen is being left
  Video,      // a rewarded video (a full-screen advert) covers the game until it answers
  Won,        // the level is complete; lasts until the screen is left
};

class PauseReasons {
 public:
  void Set(PauseReason r) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(r)); }
  void Clear(PauseReason r) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(r)); }
  bool Has(PauseReason r) const { return (bits_ & Bit(r)) != 0; }
  bool Any() const { return bits_ != 0; }
  // The reasons that hold, by name, comma-separated ("" when play runs).
  std::string Names() const;

 private:
  static std::uint8_t Bit(PauseReason r) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(r)); }
  std::uint8_t bits_ = 0;
};

// ---- The hints a rewarded video unlocked ----

// A period of three hints for a limited time. It outlives a board (the player may go to the
// menus and back while it runs), so the lasting hint manager holds it and boards read it; the
// lock itself is the game's `hintUnlocked`, which the holder clears when Tick says so.
struct HintStock {
  static constexpr int kHintsPerVideo = 3;

  int hintLeft = 0;
  float timeRemaining = 0;
  bool running = false;

  // A completed video: three hints for `limit` seconds.
  void Unlock(float limit);
  // One hint given. True when that brings the stock to exactly none, which ends the period at
  // once. A hint given without a video (none could be offered) counts off too, below zero.
  bool Take();
  // The period's clock, run every frame wherever the player is; true on the frame its time has
  // run out (the hints left go with the lock).
  bool Tick(float dt);
};

// ---- The glow that draws the eye to the locked hint button ----

// The first glow after 25 s of unpaused play with hints locked, then 10 s after each glow ends.
// A glow fades in and out at two units of opacity a second, at least 8 s long and until it is
// dark again; it stops at once when hints unlock or the level is won. Once started it runs on
// its own clock, paused or not, as a glow on a phone keeps pulsing under a pop-up.
class GlowSchedule {
 public:
  static constexpr float kFirstAfter = 25;
  static constexpr float kAgainAfter = 10;
  static constexpr float kShortest = 8;
  static constexpr float kFadePerSecond = 2;

  enum class Step : std::uint8_t { Dark, Started, Glowing, Ended };

  // One frame. `playing`: no pause reason holds; `locked`: no unlocked period runs.
  Step Tick(float dt, bool playing, bool locked, bool won);

  bool glowing() const { return glowing_; }
  float opacity() const { return glowing_ ? opacity_ : 0; }
  // Seconds of unpaused, locked play counted towards the next glow.
  float sinceLast() const { return sinceLast_; }
  // Counting starts again, as after a completed video.
  void Restart() { sinceLast_ = 0; }

 private:
  void Advance(float dt);

  float sinceLast_ = 0;
  bool glowing_ = false;
  float opacity_ = 0;
  float direction_ = 1;
  float elapsed_ = 0;
};

// ---- What a win decides ----

struct WinDecision {
  int stars = 1;
  bool lastOfPack = false;  // the crown is shown and the pack menu follows, with no advert
};

// ---- One level on the board ----

class BoardSession {
 public:
  BoardSession() = default;
  BoardSession(int chart, int level) : chart_(chart), level_(level) {}

  int chart() const { return chart_; }
  int level() const { return level_; }

  PauseReasons& pause() { return pause_; }
  const PauseReasons& pause() const { return pause_; }
  bool paused() const { return pause_.Any(); }

  // One frame of the screen: the level time and the glow timer run while play does.
  GlowSchedule::Step Tick(float dt, bool hintsLocked);
  float levelTime() const { return levelTime_; }
  GlowSchedule& glow() { return glow_; }
  const GlowSchedule& glow() const { return glow_; }

  // Hints revealed in this level, read by the rating.
  int hintsUsed() const { return hintsUsed_; }
  void CountHint() { ++hintsUsed_; }

  // The level is complete: play stops for good and the result is rated.
  bool won() const { return won_; }
  WinDecision Win(int hints, int moves, int blocks);

  // Once the win is saved: the pack opened by the star totals in (totalAfter - gained,
  // totalAfter], the lowest threshold in that range, when there is one. `stageUnlock` maps a threshold to the pack's
  // name; only the few thresholds are looked at, whatever a damaged store made of the totals.
  static std::optional<std::string> UnlockedPack(long long totalAfter, int gained,
                                                 const std::map<int, std::string>& stageUnlock);

 private:
  int chart_ = 0;
  int level_ = 0;
  PauseReasons pause_;
  float levelTime_ = 0;
  GlowSchedule glow_;
  int hintsUsed_ = 0;
  bool won_ = false;
};

}  // namespace kavo
