/*
 * Wires the page's buttons to the service hub and mirrors the hub's interstitial cool-down on
 * screen. Start attaches the listeners and empties the picture; Update then polls the hub and
 * writes both displays. No cool-down value is stored here, so the display follows the hub alone.
 */
#include "services/adtest/AdTestPageAds.h"

#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/VorneSdk.h"

namespace vorne {

std::string AdTestPageAds::TimerText(float secondsLeft) {
  // The test is on the unrounded value, so 0.04 still prints "0.0" and only zero or less gives
  // "Ready!".
  if (secondsLeft <= 0) return "Ready!";
  // Written the same whatever the locale.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(secondsLeft));
  return buf;
}

void AdTestPageAds::Start() {
  auto bind = [](engine::Button* b, void (*action)()) {
    // An unassigned button is skipped. The listeners capture nothing, which is what lets them pass
    // as plain function pointers.
    if (b) b->onClick.AddListener(action);
  };
  bind(_showInterstitialButton, [] { VorneSdk::ShowInterstitial(); });
  bind(_showRewardedButton, [] { VorneSdk::ShowRewarded("debug_rewarded", nullptr); });
  bind(_showBannerButton, [] { VorneSdk::ShowBanner(false); });
  bind(_hideBannerButton, [] { VorneSdk::HideBanner(); });
  bind(_showMrecButton, [] { VorneSdk::ShowMrec(false); });
  bind(_hideMrecButton, [] { VorneSdk::HideMrec(); });
  bind(_appReviewButton, [] {
    if (VorneAppRating* rating = VorneSdk::VorneAppRatingComponent()) rating->ShowAppReview();
    else engine::Debug::Log("AppRating Instance is null please check if the plugin is initialized");
  });
  if (_interCooldownImage) _interCooldownImage->fillAmount = 0;
}

void AdTestPageAds::Update() {
  if (!VorneSdk::IsInitialized()) return;
  // The hub's ratio is the share of the cool-down gone by: the picture is full once it is over.
  if (_interCooldownImage) _interCooldownImage->fillAmount = VorneSdk::GetTimeBeforeNextInterstitialRatio01();
  if (_timerTxt) _timerTxt->text = TimerText(VorneSdk::GetTimeBeforeNextInterstitial());
}

void AdTestPageAds::RemapReferences(const RefMap& map) {
  // Walks the fields' addresses, so each mapped pointer is written back into its own member.
  for (engine::Button** b : {&_showInterstitialButton, &_showRewardedButton, &_showBannerButton, &_hideBannerButton, &_appReviewButton,
                             &_hideMrecButton, &_showMrecButton})
    *b = map.MapAs(*b);
  _interCooldownImage = map.MapAs(_interCooldownImage);
  _timerTxt = map.MapAs(_timerTxt);
}

}  // namespace vorne
