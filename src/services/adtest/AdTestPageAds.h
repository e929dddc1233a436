#pragma once
// The ad test scene's advert page: buttons for an interstitial, a rewarded video, the banner and
// the MREC (show and hide each) and the store's rating prompt, and the interstitial cool-down
// as a picture that fills as the cool-down runs out, with the seconds left ("12.5") or "Ready!"
// once it is over. Until the hub is initialised the picture stays empty and the label keeps
// its authored text.
#include "engine/Component.h"
#include "services/adtest/AdTestPage.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace vorne {

class AdTestPageAds : public engine::ComponentOf<AdTestPageAds, AdTestPage> {
 public:
  static constexpr const char* kTypeName = "AdTestPageAds";

  // Authored.
  engine::Button* _showInterstitialButton = nullptr;
  engine::Button* _showRewardedButton = nullptr;
  engine::Button* _showBannerButton = nullptr;
  engine::Button* _hideBannerButton = nullptr;
  engine::Button* _appReviewButton = nullptr;
  engine::Button* _hideMrecButton = nullptr;
  engine::Button* _showMrecButton = nullptr;
  engine::Image* _interCooldownImage = nullptr;
  engine::Text* _timerTxt = nullptr;

  // The label for a cool-down with that many seconds left: one decimal, "Ready!" once over.
  static std::string TimerText(float secondsLeft);

  void Start() override;
  void Update() override;
  void RemapReferences(const RefMap& map) override;
};

}  // namespace vorne
