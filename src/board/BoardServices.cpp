/*
 * Passes the board's advert and store-page requests to the kit set through Use, or to the service
 * hub when none is set. The two requests that show an advert are also noted in `requests`.
 */
#include "board/BoardServices.h"

#include <nlohmann/json.hpp>

#include "services/VorneSdk.h"
#include "services/VorneSdkData.h"

namespace kavo {
namespace {

// The service hub, as the board sees it.
struct HubKit final : BoardServices::Kit {
  bool RewardedReady() override {
    const vorne::VorneRewardedAd* rewarded = vorne::VorneSdk::VorneRewarded();
    return vorne::VorneSdk::IsInitialized() && rewarded && rewarded->IsRewardedAdReady();
  }
  // The callback is moved on, so the kit is its only holder from here.
  void ShowRewarded(const std::string& placement, std::function<void(bool)> answer) override {
    vorne::VorneSdk::ShowRewarded(placement, std::move(answer));
  }
  void ShowInterstitial() override { vorne::VorneSdk::ShowInterstitial(); }
  std::string StorePageUrl() override {
    if (const vorne::VorneSdk* sdk = vorne::VorneSdk::Instance()) return sdk->vorneSdkData.STORE_PAGE_URL;
    // A board opened without the start-up scene has no hub; the settings file says the same.
    return vorne::VorneSdkData::LoadAsset("config/vorne_sdk_data.json").STORE_PAGE_URL;
  }
};

}  // namespace

BoardServices::Kit& BoardServices::Current() {
  // Made on the first call and then shared; HubKit has no fields, so no state carries over between
  // calls.
  static HubKit hub;
  return kit_ ? *kit_ : hub;
}

bool BoardServices::RewardedReady() { return Current().RewardedReady(); }

void BoardServices::ShowRewarded(const std::string& placement, std::function<void(bool)> answer) {
  // Noted before the call, so the request is listed whether or not an advert appears.
  requests.push_back("ShowRewarded(" + placement + ")");
  Current().ShowRewarded(placement, std::move(answer));
}

void BoardServices::ShowInterstitial() {
  requests.push_back("ShowInterstitial");
  Current().ShowInterstitial();
}

std::string BoardServices::StorePageUrl() { return Current().StorePageUrl(); }

void BoardServices::Show(nlohmann::json& out) { out = nlohmann::json{{"requests", requests}}; }

}  // namespace kavo
