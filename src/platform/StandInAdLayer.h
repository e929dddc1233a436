#pragma once
// What the stand-in ad-mediation SDK draws, as a phone would show it: full-screen test adverts
// (an interstitial with a countdown before its close button appears; a rewarded video with a
// close button from the start and a countdown to its reward) and the banner and MREC views. All
// of it lives on one canvas of its own, above every other layer and kept across scene loads. A
// full-screen card covers the whole screen and catches every touch while it is up; a view
// catches the touches on its own rectangle only. The layer draws and reports taps and the end
// of a countdown; the stand-in SDK decides what they mean.
//
// The countdown runs on unscaled time: the game below is paused while a full-screen advert is
// up. The driver reads what is on screen with {"cmd":"state","name":"Adverts"}.
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ProcessState.h"
#include "platform/MediationSdk.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace platform {

class StandInAdLayer : public engine::BehaviourOf<StandInAdLayer> {
 public:
  static constexpr const char* kTypeName = "StandInAdLayer";
  static constexpr const char* kObjectName = "StandInAds";
  // Above any canvas a screen of the game builds.
  static constexpr int kSortingOrder = 30000;

  struct FullScreenAd {
    AdFormat format = AdFormat::Interstitial;  // Interstitial or Rewarded
    std::string adUnitId, placement, networkName;
    float countdown = 5;  // seconds
  };
  struct ViewAd {
    AdFormat format = AdFormat::Banner;  // Banner or Mrec
    std::string adUnitId, networkName;
    AdViewPosition position = AdViewPosition::BottomCenter;
    engine::Color background;  // behind the creative, across the view
    float width = 320, height = 50;  // the creative, in points (canvas units)
    bool loaded = false;             // false: only the background shows
  };

  // A new layer on a root object of its own; the latest one is the one the driver reads.
  static StandInAdLayer* Create();

  void OpenFullScreen(const FullScreenAd& ad);
  void CloseFullScreen();
  bool FullScreenOpen() const { return open_; }
  float SecondsLeft() const { return left_; }
  bool CountdownDone() const { return open_ && done_; }

  // Shows the view of that unit (created on first use) or updates it.
  void ShowView(const ViewAd& view);
  void HideView(const std::string& adUnitId);
  bool ViewShown(const std::string& adUnitId) const;

  std::function<void()> onClose;            // the close button was tapped
  std::function<void()> onFullScreenClick;  // the advert itself was tapped
  std::function<void()> onCountdownEnd;
  std::function<void(const std::string& adUnitId)> onViewClick;

  void Update() override;
  void OnDestroy() override;
  void Inspect(engine::Fields& f) const override;

  // What is on screen, for the driver: the full-screen advert (format, seconds left, whether
  // the close button shows and its rectangle in window pixels, origin top-left) and the views.
  void Describe(nlohmann::json& out) const;

  static void ResetStatics() { latest_ = nullptr; }
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("Adverts", &ResetStatics, &Show);

 private:
  void BuildFullScreen();
  void RefreshCountdown();
  void FitSafeArea();
  engine::GameObject* ViewObject(const ViewAd& view);

  static inline StandInAdLayer* latest_ = nullptr;

  FullScreenAd ad_;
  bool open_ = false;
  bool done_ = false;
  float left_ = 0;
  int shownSeconds_ = -1;

  engine::GameObject* fullScreen_ = nullptr;
  engine::GameObject* safe_ = nullptr;
  engine::GameObject* close_ = nullptr;
  engine::GameObject* ring_ = nullptr;
  engine::GameObject* progress_ = nullptr;
  engine::Image* creative_ = nullptr;
  engine::Image* ringFill_ = nullptr;
  engine::Image* progressFill_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* status_ = nullptr;
  engine::Text* ringText_ = nullptr;
  engine::Text* footer_ = nullptr;

  struct View {
    ViewAd ad;
    engine::GameObject* object = nullptr;
    bool shown = false;
  };
  std::map<std::string, View> views_;
};

}  // namespace platform
