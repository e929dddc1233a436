/*
 * Passes each menu request on to the kit and keeps a process-wide list of the requests in the
 * order they were made. Looking up the privacy address is not a request and leaves no entry.
 */
#include "menus/MenuServices.h"

#include <nlohmann/json.hpp>

#include "services/VorneAdjust.h"
#include "services/VorneSdk.h"
#include "services/VorneSdkData.h"

namespace kavo {
namespace {

void Note(const std::string& request) { MenuServices::requests.push_back(request); }

}  // namespace

void MenuServices::ShowInterstitial() {
  // Noted before the kit is called, so the entry stands even when the kit's pacing shows no
  // advert.
  Note("ShowInterstitial");
  vorne::VorneSdk::ShowInterstitial();
}

void MenuServices::ShowBanner(bool force) {
  Note(std::string("ShowBanner(") + (force ? "true" : "false") + ")");
  vorne::VorneSdk::ShowBanner(force);
}

void MenuServices::TrackPlayPressed(const std::string& token, const std::string& platform) {
  Note("TrackEvent(" + token + ",platform=" + platform + ")");
  vorne::VorneAdjust::TrackEvent(token, {{"platform", platform}});
}

std::string MenuServices::PrivacyPolicyUrl() {
  if (const vorne::VorneSdk* sdk = vorne::VorneSdk::Instance()) return sdk->vorneSdkData.PRIVACY_POLICY_URL;
  // A menu opened without the start-up scene has no hub; the settings file says the same.
  return vorne::VorneSdkData::LoadAsset("config/vorne_sdk_data.json").PRIVACY_POLICY_URL;
}

// Replaces whatever `out` held before.
void MenuServices::Show(nlohmann::json& out) { out = nlohmann::json{{"requests", requests}}; }

}  // namespace kavo
