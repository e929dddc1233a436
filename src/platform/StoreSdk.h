#pragma once
// The app store's in-app review and in-app update libraries.
#include <string>

#include "platform/Task.h"

namespace platform {

struct AppUpdateInfo {
  bool updateAvailable = false;
  int availableVersionCode = 0;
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
