#pragma once
// The menus' only doors to the publisher's service kit, written once: the full-screen advert
// asked for before each forward move, the banner asked for on the main menu, the attribution
// event of the Play press, and the privacy page address the settings pop-up opens. Every menu
// screen calls these and nothing else of the kit. Each request is also noted, in order, so the
// driver and the tests can see what the menus asked for and when.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ProcessState.h"

namespace kavo {

struct MenuServices {
  // Before a forward move (main menu to pack menu or board, pack menu to chart, chart to
  // board); the kit decides by its pacing whether an advert shows, and nothing waits for it.
  static void ShowInterstitial();
  // The main menu on every opening; `force` false lets the kit's own rules decide.
  static void ShowBanner(bool force);
  // The Play press: the attribution event `token` with the callback parameter "platform".
  static void TrackPlayPressed(const std::string& token, const std::string& platform);
  // The privacy page the settings pop-up opens.
  static std::string PrivacyPolicyUrl();

  // What was asked so far in this process: "ShowInterstitial", "ShowBanner(false)",
  // "TrackEvent(token,platform=...)".
  static inline std::vector<std::string> requests;

  static void ResetToInitial() { requests.clear(); }
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("MenuServices", &ResetToInitial, &Show);
};

}  // namespace kavo
