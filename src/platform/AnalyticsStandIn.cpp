/*
 * Answers the analytics, remote-configuration and crash-reporting calls locally, taking outcomes
 * and delays from settings and recording the calls through ServiceEvents. A call with a
 * continuation records itself at once and leaves its answer to MainThread::Later. Remote values
 * pass through shared flags: a successful fetch sets fetched_, activation then sets activated_,
 * and until that point reads see the defaults alone. Switching on crash reporting first sends what
 * an earlier run left behind, then installs the recorder.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/CrashRecorder.h"
#include "platform/MainThread.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace platform {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

nlohmann::json ParameterJson(const std::vector<EventParameter>& parameters) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& parameter : parameters) {
    const std::string& name = parameter.first;
    // The visitor stores the alternative in its own type, so a 64-bit integer stays an integer in
    // the JSON and does not become text or a double. A repeated name keeps its last value.
    std::visit([&out, &name](const auto& v) { out[name] = v; }, parameter.second);
  }
  return out;
}

}  // namespace

const char* LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  // Reached only by a value cast from a number outside the enum.
  return "Unknown";
}

// The readings the real SDK gives: the usual words for a switch, a plain decimal number.
bool RemoteValue::BooleanValue() const {
  const std::string s = Lower(text);
  // The whole text has to match, ignoring case: "Yes" is true, while "2" or " true" with its
  // leading space matches neither list and throws.
  if (s == "1" || s == "true" || s == "t" || s == "yes" || s == "y" || s == "on") return true;
  if (s == "0" || s == "false" || s == "f" || s == "no" || s == "n" || s == "off" || s.empty()) return false;
  throw std::invalid_argument("Remote value \"" + text + "\" is not a boolean");
}

double RemoteValue::DoubleValue() const {
  // Empty text is what GetValue returns for an unknown key, so such a key reads as 0 here and as
  // false in BooleanValue.
  if (text.empty()) return 0;
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const double v = std::strtod(begin, &end);
  while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // "1.5 " passes as 1.5 because trailing blanks were skipped. "12abc" stops at the "a", "1e999"
  // overflows, "inf" is not finite, and "0x10", which strtod would read as 16, is caught by the
  // search for x.
  if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v) ||
      text.find_first_of("xX") != std::string::npos)
    throw std::invalid_argument("Remote value \"" + text + "\" is not a number");
  return v;
}

void AnalyticsStandIn::SetLogLevelDebug() { ServiceEvents::Record("analytics", "SetLogLevel", {{"level", "debug"}}); }

void AnalyticsStandIn::CheckAndFixDependencies(Continuation<DependencyStatus> then) {
  ServiceEvents::Record("analytics", "CheckAndFixDependencies");
  // With Never the call is still recorded, but the continuation does not run.
  if (a_.dependencyCheck == Outcome::Never) return;
  MainThread::Later(a_.dependencyDelay, [this, then] {
    TaskResult<DependencyStatus> r;
    if (a_.dependencyCheck == Outcome::Failure) {
      r.status = TaskStatus::Faulted;
      r.exception = a_.dependencyError;
      // The faulted answer also carries an unavailable status, so code that looks only at the
      // result does not take it for Available.
      r.result = DependencyStatus::UnavailableOther;
    } else {
      r.result = DependencyStatus::Available;
    }
    if (then) then(r);
  });
}

void AnalyticsStandIn::SetAnalyticsCollectionEnabled(bool on) {
  ServiceEvents::Record("analytics", "SetAnalyticsCollectionEnabled", {{"on", on}});
}

void AnalyticsStandIn::GetAnalyticsInstanceId(Continuation<std::string> then) {
  ServiceEvents::Record("analytics", "GetAnalyticsInstanceId");
  if (a_.instanceId == Outcome::Never) return;
  MainThread::Later(a_.instanceIdDelay, [this, then] {
    TaskResult<std::string> r;
    if (a_.instanceId == Outcome::Failure) {
      r.status = TaskStatus::Faulted;
      r.exception = "The instance id could not be obtained";
    } else {
      r.result = a_.instanceIdValue;
    }
    if (then) then(r);
  });
}

void AnalyticsStandIn::SetUserId(const std::string& userId) {
  ServiceEvents::Record("analytics", "SetUserId", {{"user_id", userId}});
}

void AnalyticsStandIn::SetUserProperty(const std::string& name, const std::string& value) {
  ServiceEvents::Record("analytics", "SetUserProperty", {{"name", name}, {"value", value}});
}

void AnalyticsStandIn::LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) {
  // The parameters by name, and the order they were given in (an object keeps none).
  nlohmann::json order = nlohmann::json::array();
  for (const auto& p : parameters) order.push_back(p.first);
  ServiceEvents::Record("analytics", "LogEvent", {{"name", name}, {"parameters", ParameterJson(parameters)}, {"order", order}});
}

void AnalyticsStandIn::SetDefaults(const std::map<std::string, std::string>& defaults, Continuation<Unit> then) {
  ServiceEvents::Record("remote_config", "SetDefaults", {{"defaults", defaults}});
  // The defaults take effect now, before the continuation runs, and replace the earlier set whole:
  // a key missing from the new map is gone.
  defaults_ = defaults;
  MainThread::Later(r_.defaultsDelay, [then] {
    if (then) then(TaskResult<Unit>{});
  });
}

void AnalyticsStandIn::FetchAsync(double cacheExpirationSeconds, Continuation<Unit> then) {
  ServiceEvents::Record("remote_config", "FetchAsync", {{"cache_expiration_seconds", cacheExpirationSeconds}});
  if (r_.fetch == FetchOutcome::Never) return;
  MainThread::Later(r_.fetchDelay, [this, then] {
    TaskResult<Unit> r;
    // info_ is set before the continuation runs, so a continuation that calls Info() sees the
    // outcome of this fetch. A failure leaves fetched_ as it was, keeping an earlier success
    // usable.
    switch (r_.fetch) {
      case FetchOutcome::Success:
        info_ = {LastFetchStatus::Success, ""};
        fetched_ = true;
        break;
      case FetchOutcome::Failure:
        info_ = {LastFetchStatus::Failure, r_.failureReason};
        r.status = TaskStatus::Faulted;
        r.exception = "Fetch failed: " + r_.failureReason;
        break;
      case FetchOutcome::Unfinished:
        // The continuation runs before the fetch has ended; the fetch information says so.
        info_ = {LastFetchStatus::Pending, ""};
        r.status = TaskStatus::Pending;
        break;
      default:
        info_ = {LastFetchStatus::Pending, ""};
        break;
    }
    if (then) then(r);
  });
}

void AnalyticsStandIn::ActivateAsync(Continuation<bool> then) {
  ServiceEvents::Record("remote_config", "ActivateAsync");
  MainThread::Later(r_.activateDelay, [this, then] {
    TaskResult<bool> r;
    // True only for the activation that first puts fetched values into use: before a successful
    // fetch it is false, the next activation gives true, and a repeat gives false.
    r.result = fetched_ && !activated_;
    if (fetched_) activated_ = true;
    if (then) then(r);
  });
}

RemoteValue AnalyticsStandIn::GetValue(const std::string& key) const {
  // A fetched value wins once activated; a key it lacks falls back to the defaults, and then to
  // empty text.
  if (activated_) {
    if (const auto it = r_.values.find(key); it != r_.values.end()) return {it->second};
  }
  if (const auto it = defaults_.find(key); it != defaults_.end()) return {it->second};
  return {};
}

void AnalyticsStandIn::SetReportUncaughtExceptionsAsFatal(bool on) {
  ServiceEvents::Record("crash", "SetReportUncaughtExceptionsAsFatal", {{"on", on}});
  // Switching off is only recorded; handlers installed earlier stay in place.
  if (!on) return;
  const std::string path = engine::Application::PersistentDataPath() + "/crash_record.txt";
  // This must come before Install and the forced crash: a new crash writes to the same path and
  // truncates the file, which would lose the earlier record.
  if (std::optional<CrashRecord> left = CrashRecorder::TakeLeftRecord(path)) {
    ServiceEvents::Record("crash", "ReportCrash",
                          {{"reason", left->reason}, {"backtrace", left->backtrace}, {"log", left->log}});
    // The log gets the head of the reason; the report carries it whole.
    engine::Debug::Log("Crash record of the last run sent: " + left->reason.substr(0, 300));
  }
  CrashRecorder::Install(path);
  CrashRecorder::ForceCrashIfAsked();
}

}  // namespace platform
