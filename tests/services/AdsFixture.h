#pragma once
// The hub started for advert tests: remote values chosen per test, a first or a later launch,
// the stand-in knobs of the formats, and helpers that step game time, close a full-screen
// advert by tapping its close button and read the stand-in's record.
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "platform/StandIns.h"
#include "services/VorneBanner.h"
#include "services/VorneInterstitial.h"
#include "services/VorneRewarded.h"

// The remote values of the advert formats.
struct Remote {
  float capping = 30;
  bool showInterstitial = true;
  bool interstitialFirstSession = true;
  bool showBanner = true;
  bool bannerFirstSession = true;
  float adDelayFirstSession = 0;
};

class AdsTest : public KitTest {
 protected:

  static vorne::VorneSdkRemoteConfigDefault TableOf(const Remote& r) {
    vorne::VorneSdkRemoteConfigDefault t;
    t._configData.BoolParameters = {{{"show_banner"}, r.showBanner},
                                    {{"banner_first_session"}, r.bannerFirstSession},
                                    {{"show_interstitial"}, r.showInterstitial},
                                    {{"interstitial_first_session"}, r.interstitialFirstSession}};
    t._configData.FloatParameters = {{{"ad_delay_first_session"}, r.adDelayFirstSession, false}, {{"capping"}, r.capping, false}};
    t._configData.StringParameters = {{{"force_update_info"}, ""}};
    return t;
  }

  // Knobs in which every format loads at once and fills.
  static platform::StandInKnobs Knobs() {
    platform::StandInKnobs k;
    for (const char* f : {"banner", "mrec", "interstitial", "rewarded"}) k.mediation.formats[f] = platform::AdFormatKnobs::DefaultsFor(f);
    return k;
  }

  // Starts the hub and waits until it is initialised and its first loads have answered. A later
  // launch finds an install time stored, so it is no first launch.
  void StartKit(const Remote& remote = Remote(), const platform::StandInKnobs& knobs = Knobs(), bool firstLaunch = false,
                vorne::VorneSdkData data = TestData()) {
    platform::Sdk::UseStandIns(knobs);
    if (!firstLaunch) engine::PlayerPrefs::SetString("install_t", "1700000000000");
    hub = BuildHub(std::move(data), {TableOf(remote)});
    vorne::VorneSdk::Initialize();
    // A minute of frames: the knobs may make the mediation SDK take its time.
    ASSERT_TRUE(RunUntilInitialized(60 * 60));
    Frames(3);
  }

  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  static platform::MediationStandIn& Max() { return static_cast<platform::MediationStandIn&>(platform::Sdk::Mediation()); }
  static nlohmann::json Adverts() { return *engine::ProcessState::Show("Adverts"); }

  static void TapRect(const nlohmann::json& r) {
    const float x = r[0].get<float>() + r[2].get<float>() / 2, y = r[1].get<float>() + r[3].get<float>() / 2;
    engine::Input::QueuePointer(engine::PointerAction::Down, x, y);
    Frames(1);
    engine::Input::QueuePointer(engine::PointerAction::Up, x, y);
    Frames(1);
  }
  // Waits `watch` seconds (of real time: the game clock stands still meanwhile), taps the close
  // button and lets the closing and the next load be reported.
  static void CloseFullScreen(float watch) {
    Seconds(watch);
    const nlohmann::json card = Adverts()["fullScreen"];
    ASSERT_TRUE(card.is_object());
    ASSERT_TRUE(card["closeVisible"].get<bool>());
    TapRect(card["closeButton"]);
    Frames(3);
  }

  // The game clock of each recorded call of that SDK and name.
  static std::vector<double> TimesOf(const std::string& sdk, const std::string& call, const std::string& format = "") {
    std::vector<double> out;
    for (const auto& e : platform::ServiceEvents::Calls(sdk, call))
      if (format.empty() || e["args"].value("format", "") == format) out.push_back(e["time"].get<double>());
    return out;
  }

  vorne::VorneSdk* hub = nullptr;
};
