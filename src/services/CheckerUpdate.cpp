/*
 * Answers whether the store offers an update, as a routine that leaves a flag for the caller to
 * read once it has ended. The base class reports none; the Android one turns the store's callback
 * into a wait by polling a shared slot every frame.
 */
#include "services/CheckerUpdate.h"

#include <optional>

#include "engine/Log.h"
#include "platform/Sdk.h"
#include "platform/StoreSdk.h"

namespace vorne {

engine::Routine CheckerUpdate::CheckForUpdateAvailable() {
  _isUpdateAvailableResult = false;
  co_return;
}

CheckerUpdateAndroid::CheckerUpdateAndroid() : _appUpdateManager(&platform::Sdk::Update()) {}

// Until the store answers, the flag still holds the result of any earlier run, so read it only
// after the routine ends.
engine::Routine CheckerUpdateAndroid::CheckForUpdateAvailable() {
  // The answer lands here even if this checker is gone by then.
  auto answer = std::make_shared<std::optional<platform::TaskResult<platform::AppUpdateInfo>>>();
  _appUpdateManager->GetAppUpdateInfo([answer](const platform::TaskResult<platform::AppUpdateInfo>& r) { *answer = r; });
  while (!answer->has_value()) co_await engine::NextFrame();
  const platform::TaskResult<platform::AppUpdateInfo>& r = **answer;
  if (r.IsFaulted() || r.IsCanceled() || !r.IsCompleted()) {
    // A failure that brings no exception text is logged as "Canceled".
    engine::Debug::Log("<color=red>Failed to get AppUpdateInfo: " + (r.exception.empty() ? std::string("Canceled") : r.exception) +
                       "</color>");
    _isUpdateAvailableResult = false;
    co_return;
  }
  const platform::AppUpdateInfo& info = r.result;
  engine::Debug::Log("<color=cyan>Update availability: " + platform::UpdateAvailabilityName(info.updateAvailability) + "</color>");
  engine::Debug::Log("<color=cyan>Available version code: " + std::to_string(info.availableVersionCode) + "</color>");
  engine::Debug::Log("<color=cyan>ClientVersionStalenessDays: " +
                     (info.clientVersionStalenessDays ? std::to_string(*info.clientVersionStalenessDays) : std::string()) +
                     "</color>");
  // Any other availability counts as no update.
  _isUpdateAvailableResult = info.updateAvailability == platform::UpdateAvailability::UpdateAvailable;
}

}  // namespace vorne
