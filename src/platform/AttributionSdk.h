#pragma once
// The attribution SDK: started from a configuration (app token, environment, log level,
// external device id, pre-install tracking, and callbacks for a changed attribution and for
// tracked or failed events), session callback parameters, events with revenue, and the
// revenue of shown adverts.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class AttributionEnvironment { Sandbox = 0, Production = 1 };
enum class AttributionLogLevel { Info, Verbose };

struct Attribution {
  std::string network;
  std::string campaign;
  std::string Describe() const;  // printable, for the log
};

struct AttributionConfig {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  std::string externalDeviceId;
  bool preinstallTracking = false;
  std::function<void(const Attribution&)> attributionChanged;
  std::function<void(const std::string& description)> eventTracked;
  std::function<void(const std::string& description)> eventFailed;
};

struct AttributionEvent {
  std::string token;
  double revenue = 0;
  std::string currency;
  std::string transactionId;
  std::string productId;
  std::vector<std::pair<std::string, std::string>> callbackParameters;
};

// The revenue one shown advert earned, as the mediation SDK reported it.
struct AttributionAdRevenue {
  std::string source;  // who reports it, "applovin_max_sdk"
  double revenue = 0;
  std::string currency;
  std::string adRevenueNetwork;
  std::string adRevenueUnit;
  std::string adRevenuePlacement;
  std::vector<std::pair<std::string, std::string>> callbackParameters;
};

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual void AddSessionCallbackParameter(const std::string& name, const std::string& value) = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  virtual void TrackAdRevenue(const AttributionAdRevenue& adRevenue) = 0;
  virtual std::string SdkVersion() const = 0;
  // Whether the SDK tracks: true once started.
  virtual bool IsEnabled() const = 0;
};

}  // namespace platform
