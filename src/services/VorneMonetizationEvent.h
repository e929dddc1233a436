#pragma once
// Ad revenue reporting: every revenue the mediation SDK reports, of any advert format, goes to
// the attribution SDK as an ad-revenue record and then to the analytics SDK as its ad-impression
// event. Created once, when the mediation SDK has started, and subscribed for the whole run.
#include <memory>
#include <string>

#include "platform/MediationSdk.h"

namespace vorne {

class VorneMonetizationEvent {
 public:
  // Attribution first for all five formats, then analytics: so one revenue reaches the
  // attribution SDK before the analytics SDK.
  VorneMonetizationEvent();

  static void OnAdRevenuePaidFirebaseEvent(const std::string& s, const platform::AdInfo& adInfo);
  static void OnAdRevenuePaidAdjustEvent(const std::string& s, const platform::AdInfo& adInfo);

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vorne
