#pragma once
// The second ad network's bidding SDK: started with its app id, told its test and logging
// mode, that it runs under the mediation SDK and whether it may use the location; it answers
// at once whether it is initialised.
#include <string>

namespace platform {

class IBiddingSdk {
 public:
  virtual ~IBiddingSdk() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual void SetTestMode(bool on) = 0;
  virtual void EnableLogging(bool on) = 0;
  virtual void SetMediationNetwork(const std::string& network) = 0;
  virtual void UseGeoLocation(bool on) = 0;
  virtual bool IsInitialized() const = 0;
};

}  // namespace platform
