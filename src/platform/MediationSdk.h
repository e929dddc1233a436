#pragma once
// The ad-mediation SDK as the kit uses it: verbose logging, the user id, its start (answered
// by an event whether or not it succeeded), its own debugger, and loading adverts of the four
// formats by unit id with loaded / failed events.
#include <string>

#include "engine/Event.h"

namespace platform {

struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  bool isTestModeEnabled = false;
  std::string countryCode;
};

enum class AdFormat { Banner, Mrec, Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);  // "banner", "mrec", "interstitial", "rewarded"

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;
  virtual void SetVerboseLogging(bool on) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  // Starts the SDK; OnSdkInitializedEvent follows on the main thread.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ShowMediationDebugger() = 0;
  virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;

  engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;
  engine::Event<AdFormat, const std::string&> OnAdLoadedEvent;                // format, unit id
  engine::Event<AdFormat, const std::string&, int> OnAdLoadFailedEvent;       // format, unit id, error code
};

}  // namespace platform
