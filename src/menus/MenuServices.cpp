#include "menus/MenuServices.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace kavo {
namespace {

// Until the kit's hub is in the build these requests go no further than the log.
constexpr const char* kPrivacyPolicyUrl = "https://kavo-puzzle.example/privacy";

void Note(const std::string& request) {
  MenuServices::requests.push_back(request);
  engine::Debug::Log("Menus ask the services: " + request);
}

}  // namespace

void MenuServices::ShowInterstitial() { Note("ShowInterstitial"); }

void MenuServices::ShowBanner(bool force) { Note(std::string("ShowBanner(") + (force ? "true" : "false") + ")"); }

void MenuServices::TrackPlayPressed(const std::string& token, const std::string& platform) {
  Note("TrackEvent(" + token + ",platform=" + platform + ")");
}

std::string MenuServices::PrivacyPolicyUrl() { return kPrivacyPolicyUrl; }

void MenuServices::Show(nlohmann::json& out) { out = nlohmann::json{{"requests", requests}}; }

}  // namespace kavo
