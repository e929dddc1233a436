#pragma once
// The app store's in-app review and in-app update libraries. The update library answers a
// request for the app's update information with a success flag (a failed request carries the
// error's name as the task's exception), the update availability, the version code the store
// offers and, when the store knows it, for how many days the installed version has been stale.
#include <optional>
#include <string>

#include "platform/Task.h"

namespace platform {

// The store's values, kept as numbers: only UpdateAvailable means an update can be installed.
enum class UpdateAvailability : int {
  Unknown = 0,
  UpdateNotAvailable = 1,
  UpdateAvailable = 2,
  DeveloperTriggeredUpdateInProgress = 3,
};

// The name for the log; a value the store may add later reads as its number.
std::string UpdateAvailabilityName(UpdateAvailability availability);

struct AppUpdateInfo {
  UpdateAvailability updateAvailability = UpdateAvailability::Unknown;
  int availableVersionCode = 0;
  std::optional<int> clientVersionStalenessDays;  // absent when the store does not know
};

class IStoreReview {
 public:
  virtual ~IStoreReview() = default;
  // Prepares the review flow; true when it may be launched.
  virtual void RequestReviewFlow(Continuation<bool> then) = 0;
  virtual void LaunchReviewFlow(Continuation<Unit> then) = 0;
};

class IStoreUpdate {
 public:
  virtual ~IStoreUpdate() = default;
  virtual void GetAppUpdateInfo(Continuation<AppUpdateInfo> then) = 0;
  virtual void StartUpdate(bool immediate, Continuation<Unit> then) = 0;
};

}  // namespace platform
