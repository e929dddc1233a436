#pragma once
// The board's only doors to the publisher's service kit, written once: whether a rewarded video
// can be offered and showing it for the hint offer, the full-screen advert asked for before the
// next level, and the store page a high rating opens. The running game's answers are the
// service hub's; a test puts its own kit in their place. Each request is noted, in order, so
// the driver and the tests see what the board asked for and when, as the menus' doors do.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ProcessState.h"

namespace kavo {

struct BoardServices {
  // What the board asks of the kit.
  struct Kit {
    virtual ~Kit() = default;
    virtual bool RewardedReady() = 0;
    // `answer` is called once, on the main thread, when the video closes: true when the
    // reward was earned.
    virtual void ShowRewarded(const std::string& placement, std::function<void(bool)> answer) = 0;
    virtual void ShowInterstitial() = 0;
    virtual std::string StorePageUrl() = 0;
  };

  static bool RewardedReady();
  static void ShowRewarded(const std::string& placement, std::function<void(bool)> answer);
  // After a win, before the next level; the kit decides by its pacing whether an advert shows.
  static void ShowInterstitial();
  static std::string StorePageUrl();

  // Answers from `kit` instead of the service hub, until the process state is reset. The kit
  // stays the caller's.
  static void Use(Kit* kit) { kit_ = kit; }

  // What was asked so far in this process: "ShowRewarded(placement)", "ShowInterstitial".
  static inline std::vector<std::string> requests;

  static void ResetToInitial() {
    kit_ = nullptr;
    requests.clear();
  }
  static void Show(nlohmann::json& out);

 private:
  static Kit& Current();
  static inline Kit* kit_ = nullptr;
  static inline const bool registered_ = engine::ProcessState::Register("BoardServices", &ResetToInitial, &Show);
};

}  // namespace kavo
