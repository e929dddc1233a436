/*
 * Keeps one settings object that starts with local defaults and is later overwritten in place.
 * Init shares it through the hub's static pointer before a request goes out, so readers have
 * values from then on and see updates through the same object. The fetch runs as FetchDataAsync,
 * FetchComplete, activation, ApplyFetchedValues. An unsuccessful fetch leaves the defaults
 * standing and is announced at once; a successful one is announced after its values are applied.
 * The callbacks hold a Ref to the component and test it before use.
 */
#include "services/VorneFirebaseRemoteConfig.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/Fields.h"
#include "engine/Log.h"
#include "platform/Sdk.h"
#include "services/Invariant.h"
#include "services/TaskExts.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

// Clamps before the cast, because converting a double outside the int32 range is undefined
// behaviour. 2.9 gives 2, -2.9 gives -2, 3e9 gives 2147483647 and NaN gives 0.
std::int32_t Truncate(double d) {
  if (std::isnan(d)) return 0;
  const double t = std::trunc(d);
  if (t <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (t >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(t);
}

}  // namespace

void VorneFirebaseRemoteConfig::Init() {
  // Without a hub this stays empty and the settings object is still built, so ConfigData is not
  // null after Init.
  std::vector<RemoteConfigDataList> copies;
  if (VorneSdk* sdk = VorneSdk::Instance()) {
    for (const auto& table : sdk->vorneSdkRemoteConfigDefault) {
      copies.push_back(table.FethAllParameters());
      engine::Debug::Log("Added Remote Config Data List");
    }
  }
  engine::Debug::Log("Constructing Remote Config Data...");
  ConfigData = std::make_shared<RemoteConfigData>(copies);
  VorneSdk::remoteConfigData = ConfigData;

  const engine::Ref<VorneFirebaseRemoteConfig> self(this);
  // The SDK gets an empty set of defaults, as the local ones live in ConfigData. The fetch below
  // does not wait for this callback, which only logs.
  platform::Sdk::Analytics().SetDefaults({}, TaskExts::LogExceptionIfFaulted<platform::Unit>([self](const auto&) {
    engine::Debug::Log("Fetching Default local data...");
    if (self && self->ConfigData) self->ConfigData->PrintRemoteConfigData();
  }));
  FetchDataAsync();
}

void VorneFirebaseRemoteConfig::FetchDataAsync() {
  engine::Debug::Log("Fetching data...");
  // The answer may come after this component is gone (the process is ending).
  const engine::Ref<VorneFirebaseRemoteConfig> self(this);
  platform::Sdk::Analytics().FetchAsync(0, TaskExts::LogExceptionIfFaulted<platform::Unit>(
                                               [self](const platform::TaskResult<platform::Unit>& task) {
                                                 if (self) self->FetchComplete(task);
                                               }));
}

void VorneFirebaseRemoteConfig::FetchComplete(const platform::TaskResult<platform::Unit>& task) {
  if (!task.IsCompleted()) {
    engine::Debug::LogError("Retrieval hasn't finished.");
    return;
  }
  platform::IAnalyticsSdk& sdk = platform::Sdk::Analytics();
  // Set before the status is examined, so Inspect can show the reason for a failed fetch too.
  remoteConfigInstance = &sdk;
  const platform::FetchInfo info = sdk.Info();
  const int status = static_cast<int>(info.lastFetchStatus);
  const std::string name = platform::LastFetchStatusName(info.lastFetchStatus);
  if (info.lastFetchStatus != platform::LastFetchStatus::Success) {
    engine::Debug::LogWarning("FetchComplete was unsuccessful\nLastFetchStatus: " + name);
    VorneSdk::OnRemoteConfigFetched.Invoke(status);
    return;
  }
  engine::Debug::Log("Fetch Complete with status -> " + name);
  const engine::Ref<VorneFirebaseRemoteConfig> self(this);
  // Firebase serves fetched values only once they are activated, so they are applied from this
  // callback and not straight after the fetch.
  sdk.ActivateAsync(TaskExts::LogExceptionIfFaulted<bool>([self, status](const auto&) {
    if (self) self->ApplyFetchedValues(status);
  }));
}

// Walks the keys of the local tables, so a remote key without an entry there is ignored, apart
// from adjust_level_event. An empty remote text leaves the current value, which also means that a
// remote empty string cannot blank a setting.
void VorneFirebaseRemoteConfig::ApplyFetchedValues(int status) {
  if (!ConfigData) return;
  const platform::IAnalyticsSdk& sdk = platform::Sdk::Analytics();
  try {
    RemoteConfigDataList& p = ConfigData->Parameters;
    for (auto& b : p.BoolParameters) {
      const platform::RemoteValue v = sdk.GetValue(b.Key);
      if (v.text.empty()) continue;
      b.Value = v.BooleanValue();
      engine::Debug::Log("Updated Bool Key With Remote: " + b.Key + " Value: " + BoolText(b.Value));
    }
    for (auto& f : p.FloatParameters) {
      const platform::RemoteValue v = sdk.GetValue(f.Key);
      if (v.text.empty()) continue;
      // The flag picks the conversion: our own parser, which rejects text that is not a float, or
      // the SDK's number conversion. A rejected text throws and ends the pass, with the values
      // assigned so far kept.
      if (f.FromRemoteStringToFloat) {
        const std::optional<float> parsed = ParseFloat(v.text);
        if (!parsed) throw std::invalid_argument("Remote value \"" + v.text + "\" of " + f.Key + " is not a float");
        f.Value = *parsed;
        engine::Debug::Log("Updated Float Key With Remote with String conversion: " + f.Key + " Value: " + FloatText(f.Value));
      } else {
        f.Value = static_cast<float>(v.DoubleValue());
        engine::Debug::Log("Updated Float Key With Remote: " + f.Key + " Value: " + FloatText(f.Value));
      }
    }
    for (auto& i : p.IntParameters) {
      const platform::RemoteValue v = sdk.GetValue(i.Key);
      if (v.text.empty()) continue;
      i.Value = Truncate(v.DoubleValue());
      engine::Debug::Log("Updated Int Key With Remote: " + i.Key + " Value: " + std::to_string(i.Value));
    }
    for (auto& s : p.StringParameters) {
      const platform::RemoteValue v = sdk.GetValue(s.Key);
      if (v.text.empty()) continue;
      s.Value = v.text;
      engine::Debug::Log("Updated String Key With Remote: " + s.Key + " Value: " + s.Value);
    }
    const platform::RemoteValue events = sdk.GetValue("adjust_level_event");
    if (!events.text.empty()) ConfigData->LevelEventContainer = VorneAdjustLevelEventContainer::FromJson(events.text);
    engine::Debug::Log("Fetching Remote data...");
    ConfigData->PrintRemoteConfigData();
    // Comes after the updates, so listeners that read the settings find the new values.
    VorneSdk::OnRemoteConfigFetched.Invoke(status);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
  }
}

void VorneFirebaseRemoteConfig::Inspect(engine::Fields& f) const {
  f.Add("ready", ConfigData != nullptr);
  f.Add("fetched", remoteConfigInstance != nullptr);
  // Null until a fetch has completed, so the two status fields are absent before that.
  if (remoteConfigInstance) {
    const platform::FetchInfo info = remoteConfigInstance->Info();
    f.Add("lastFetchStatus", static_cast<std::int64_t>(info.lastFetchStatus));
    f.Add("lastFetchFailureReason", info.lastFetchFailureReason);
  }
  if (!ConfigData) return;
  for (const auto& b : ConfigData->Parameters.BoolParameters) f.Add(b.Key, b.Value);
  for (const auto& x : ConfigData->Parameters.FloatParameters) f.Add(x.Key, static_cast<double>(x.Value));
  for (const auto& s : ConfigData->Parameters.StringParameters) f.Add(s.Key, s.Value);
  for (const auto& i : ConfigData->Parameters.IntParameters) f.Add(i.Key, static_cast<std::int64_t>(i.Value));
}

}  // namespace vorne
