#pragma once
// Remote configuration: a component of the start-up scene that the hub starts. It merges the
// hub's default tables into RemoteConfigData (ready at once), fetches the live values once
// (cache expiry zero), applies them in place and announces the end of the fetch through the
// hub's OnRemoteConfigFetched with the fetch status.
#include <memory>

#include "engine/Behaviour.h"
#include "platform/AnalyticsSdk.h"
#include "services/RemoteConfigData.h"

namespace vorne {

class VorneFirebaseRemoteConfig : public engine::BehaviourOf<VorneFirebaseRemoteConfig> {
 public:
  static constexpr const char* kTypeName = "VorneFirebaseRemoteConfig";

  std::shared_ptr<RemoteConfigData> ConfigData;
  // The SDK's remote-config side, kept at the first completed fetch (the service debugger
  // reads the fetch status and failure reason from it).
  platform::IAnalyticsSdk* remoteConfigInstance = nullptr;

  // Builds RemoteConfigData from the hub's tables and starts the fetch.
  void Init();
  void FetchDataAsync();
  void FetchComplete(const platform::TaskResult<platform::Unit>& task);

  void Inspect(engine::Fields& f) const override;

 private:
  void ApplyFetchedValues(int status);
};

}  // namespace vorne
