#pragma once
// The kit's authored settings: ids and tokens of the outside services, advert positions, and
// switches. Every value comes from the settings file (assets/config/vorne_sdk_data.json); the
// record's own defaults are empty ids and everything off, which a missing or damaged file
// leaves in place (logged), so the kit still starts and simply creates no advert format.
#include <string>

#include "platform/MediationSdk.h"

namespace vorne {

// The mediation SDK's positions of a banner or an MREC.
using AdPosition = platform::AdViewPosition;
const char* AdPositionName(AdPosition p);

struct VorneColor {
  float r = 0, g = 0, b = 0, a = 0;
};

struct VorneSdkData {
  std::string APPLOVIN_TOKEN;
  std::string ADJUST_TOKEN;
  std::string ADJUST_IAP_EVENT_TOKEN;
  std::string ANDROID_BANNER_AD_UNIT_ID, ANDROID_REWARDED_AD_UNIT_ID, ANDROID_INTERSTITIAL_AD_UNIT_ID, ANDROID_MREC_AD_UNIT_ID;
  std::string IOS_BANNER_AD_UNIT_ID, IOS_REWARDED_AD_UNIT_ID, IOS_INTERSTITIAL_AD_UNIT_ID, IOS_MREC_AD_UNIT_ID;
  std::string IOS_AMAZON_APP_ID, ANDROID_AMAZON_APP_ID;
  std::string AMAZON_ANDROID_BANNER_AD_UNIT_ID, AMAZON_ANDROID_REWARDED_AD_UNIT_ID, AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID,
      AMAZON_ANDROID_MREC_AD_UNIT_ID;
  std::string AMAZON_IOS_BANNER_AD_UNIT_ID, AMAZON_IOS_REWARDED_AD_UNIT_ID, AMAZON_IOS_INTERSTITIAL_AD_UNIT_ID,
      AMAZON_IOS_MREC_AD_UNIT_ID;
  std::string IOS_ADMOB_ID, ANDROID_ADMOB_ID;
  AdPosition BANNER_POSITION = AdPosition::BottomCenter;
  VorneColor BANNER_BACKGROUND_COLOR;
  AdPosition MREC_POSITION = AdPosition::BottomCenter;
  std::string PRIVACY_POLICY_URL;
  std::string STORE_PAGE_URL;  // the app's store page, opened by a high rating
  int ADJUST_ENVIRONMENT = 0;  // 0 sandbox, 1 production
  bool SHOW_APPLOVIN_MEDATION_DEBUGGER = false;
  bool SHOW_VORNE_DEBUGGER = false;
  bool ENABLE_SR_DEBUGGER = false;
  bool INITIALYZE_MANUALLY = true;
  bool CHECK_FOR_UPDATE_MANUALLY = false;
  bool DISABLE_ADAPTIVE_BANNER = false;
  bool AMAZON_TEST_MODE_ENABLED = false;
  // How long the start-up scene waits for the hub before it goes on without the services.
  float STARTUP_TIMEOUT_SECONDS = 6;

  // Reads the record from JSON text: members named as the fields, positions by name, the colour
  // as [r, g, b, a]. Unknown members and members of the wrong kind are listed in `problems`;
  // those keep their defaults.
  static VorneSdkData FromJson(const std::string& text, std::string& problems);
  // Reads an assets file; a missing or damaged file is logged and gives the defaults.
  static VorneSdkData LoadAsset(const std::string& relativePath);
};

}  // namespace vorne
