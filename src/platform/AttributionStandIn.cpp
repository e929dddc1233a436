/*
 * Plays the attribution service and the app store locally, recording the calls through
 * ServiceEvents and taking the answers from settings. Start keeps the configuration, and its
 * callbacks later carry the attribution and the result of tracked events. The store calls instead
 * answer through the continuation passed to them. Answers go through MainThread::Later, so both
 * objects have to outlive the work they have queued there.
 */
#include "platform/MainThread.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace platform {

// Network "a" with campaign "b" gives "tracker_name: a::b network: a campaign: b".
std::string Attribution::Describe() const {
  return "tracker_name: " + network + "::" + campaign + " network: " + network + " campaign: " + campaign;
}

void AttributionStandIn::Start(const AttributionConfig& config) {
  ServiceEvents::Record("attribution", "Start",
                        {{"app_token", config.appToken},
                         {"environment", config.environment == AttributionEnvironment::Production ? "production" : "sandbox"},
                         {"log_level", config.logLevel == AttributionLogLevel::Verbose ? "verbose" : "info"},
                         {"external_device_id", config.externalDeviceId},
                         {"preinstall_tracking", config.preinstallTracking}});
  // The first configuration stays in force. A repeated Start shows up in the record above but
  // changes no callback and announces no second attribution.
  if (started_) return;
  started_ = true;
  config_ = config;
  // Without a network name there is no attribution to report, so attributionChanged is not called.
  if (k_.network.empty()) return;
  MainThread::Later(k_.attributionDelay, [this] {
    if (config_.attributionChanged) config_.attributionChanged(platform::Attribution{k_.network, k_.campaign});
  });
}

void AttributionStandIn::AddSessionCallbackParameter(const std::string& name, const std::string& value) {
  ServiceEvents::Record("attribution", "AddSessionCallbackParameter", {{"name", name}, {"value", value}});
}

void AttributionStandIn::TrackEvent(const AttributionEvent& event) {
  nlohmann::json params = nlohmann::json::object();
  // The parameters become a JSON object, so a name given twice keeps its last value and the order
  // given is not kept.
  for (const auto& [k, v] : event.callbackParameters) params[k] = v;
  ServiceEvents::Record("attribution", "TrackEvent",
                        {{"token", event.token},
                         {"revenue", event.revenue},
                         {"currency", event.currency},
                         {"transaction_id", event.transactionId},
                         {"product_id", event.productId},
                         {"callback_parameters", params}});
  const std::string description = "Event Token: " + event.token;
  MainThread::Later(0, [this, description] {
    // started_ is read when this queued work runs, not when TrackEvent was called, so a Start made
    // in between counts. A configured failure text then turns the event into a failure with that
    // text in brackets.
    if (!started_) {
      if (config_.eventFailed) config_.eventFailed(description + " (SDK not started)");
    } else if (!k_.eventFailure.empty()) {
      if (config_.eventFailed) config_.eventFailed(description + " (" + k_.eventFailure + ")");
    } else if (config_.eventTracked) {
      config_.eventTracked(description);
    }
  });
}

void AttributionStandIn::TrackAdRevenue(const AttributionAdRevenue& r) {
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [k, v] : r.callbackParameters) params[k] = v;
  // Recording is the whole effect: unlike TrackEvent, no callback follows and started_ is not
  // consulted.
  ServiceEvents::Record("attribution", "TrackAdRevenue",
                        {{"source", r.source},
                         {"revenue", r.revenue},
                         {"currency", r.currency},
                         {"network", r.adRevenueNetwork},
                         {"unit", r.adRevenueUnit},
                         {"placement", r.adRevenuePlacement},
                         {"callback_parameters", params}});
}

void StoreStandIn::GetAppUpdateInfo(Continuation<AppUpdateInfo> then) {
  ServiceEvents::Record("store", "GetAppUpdateInfo");
  MainThread::Later(k_.delay, [this, then] {
    TaskResult<AppUpdateInfo> r;
    nlohmann::json answer;
    // A configured error text selects the failure path, which leaves the result fields at their
    // initial values; the caller has to check the status before using them.
    if (!k_.updateError.empty()) {
      r.status = TaskStatus::Faulted;
      r.exception = k_.updateError;
      answer = {{"success", false}, {"error", k_.updateError}};
    } else {
      // The cast does not check the number, so a value without an enumerator can reach the caller;
      // UpdateAvailabilityName copes with that.
      r.result.updateAvailability = static_cast<UpdateAvailability>(k_.updateAvailability);
      r.result.availableVersionCode = k_.availableVersionCode;
      r.result.clientVersionStalenessDays = k_.clientVersionStalenessDays;
      // An absent staleness is recorded as null, which keeps "not known" apart from 0 days.
      answer = {{"success", true},
                {"update_availability", k_.updateAvailability},
                {"available_version_code", k_.availableVersionCode},
                {"client_version_staleness_days", k_.clientVersionStalenessDays ? nlohmann::json(*k_.clientVersionStalenessDays)
                                                                                 : nlohmann::json(nullptr)}};
    }
    // What the store answered, just before the kit hears it.
    ServiceEvents::Record("store", "OnAppUpdateInfo", std::move(answer));
    if (then) then(r);
  });
}

std::string UpdateAvailabilityName(UpdateAvailability availability) {
  switch (availability) {
    case UpdateAvailability::Unknown: return "Unknown";
    case UpdateAvailability::UpdateNotAvailable: return "UpdateNotAvailable";
    case UpdateAvailability::UpdateAvailable: return "UpdateAvailable";
    case UpdateAvailability::DeveloperTriggeredUpdateInProgress: return "DeveloperTriggeredUpdateInProgress";
  }
  // A value that matches no enumerator is printed as its number, so a log line still shows what
  // arrived.
  return std::to_string(static_cast<int>(availability));
}

void StoreStandIn::StartUpdate(bool immediate, Continuation<Unit> then) {
  ServiceEvents::Record("store", "StartUpdate", {{"immediate", immediate}});
  // The answer is the same for an immediate and a flexible update, since the flag is only
  // recorded. The lambda captures just the continuation and does not need this object.
  MainThread::Later(k_.delay, [then] {
    if (then) then(TaskResult<Unit>{});
  });
}

}  // namespace platform
