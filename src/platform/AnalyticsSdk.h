#pragma once
// The analytics, remote-configuration and crash-reporting SDK. Every asynchronous call
// answers through its continuation on the main thread.
//
// Analytics: log level, the dependency check (a status, or a fault), collection, the
// instance id, the user id, user properties and events. Remote configuration: defaults, a
// fetch, the information on the last fetch, activation and reading a value. Crash reporting:
// reporting uncaught exceptions as fatal.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Task.h"

namespace platform {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

// 0 success, 1 failure, 2 pending, as the kit's status numbers.
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
const char* LastFetchStatusName(LastFetchStatus status);  // "Success", "Failure", "Pending"

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  std::string lastFetchFailureReason;  // "Error", "Throttled", ... after a failure
};

// One remote value as the server sent it; the readings throw std::invalid_argument on text
// that is no switch or number.
struct RemoteValue {
  std::string text;
  bool BooleanValue() const;
  double DoubleValue() const;
};

using EventParameter = std::pair<std::string, std::variant<std::string, double, std::int64_t>>;

class IAnalyticsSdk {
 public:
  virtual ~IAnalyticsSdk() = default;

  virtual void SetLogLevelDebug() = 0;
  virtual void CheckAndFixDependencies(Continuation<DependencyStatus> then) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool on) = 0;
  virtual void GetAnalyticsInstanceId(Continuation<std::string> then) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) = 0;

  virtual void SetDefaults(const std::map<std::string, std::string>& defaults, Continuation<Unit> then) = 0;
  virtual void FetchAsync(double cacheExpirationSeconds, Continuation<Unit> then) = 0;
  virtual FetchInfo Info() const = 0;
  virtual void ActivateAsync(Continuation<bool> then) = 0;
  // The activated value of a key; empty text when the server has none.
  virtual RemoteValue GetValue(const std::string& key) const = 0;

  // Once on, a fatal signal or an uncaught exception is recorded before the process dies, and
  // a record left by an earlier run is sent.
  virtual void SetReportUncaughtExceptionsAsFatal(bool on) = 0;
};

}  // namespace platform
