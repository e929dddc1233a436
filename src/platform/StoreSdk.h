#pragma once
// The app store's in-app review and in-app update libraries. The update library answers a
// request for the app's update information with a success flag (a failed request carries the
// error's name as the task's exception), the update availability, the version code the store
// offers and, when the store knows it, for how many days the installed version has been stale.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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

// How a review operation ended.
enum class ReviewErrorCode { NoError, PlayStoreNotFound, NetworkUnavailable, InvalidRequest, ErrorRequestingFlow, ErrorLaunchingFlow };
const char* ReviewErrorCodeName(ReviewErrorCode code);  // "NoError", "PlayStoreNotFound", ...
// The code of that name; false for a name that is none.
bool ReviewErrorCodeFromName(const std::string& name, ReviewErrorCode& out);

// A prepared review request: what launching the flow needs. The store honours each one for a
// single launch; id 0 is no request at all.
struct ReviewRequest {
  int id = 0;
};

// A review operation under way. The caller polls it (from a routine, once a frame) until it
// is done; the library ends it later on the main thread. Taking the result of a request that
// went wrong inside the library throws std::runtime_error, as the real library's does.
template <class T>
class ReviewOperation {
 public:
  bool IsDone() const { return done_; }
  ReviewErrorCode Error() const { return error_; }
  T GetResult() const {
    if (!raises_.empty()) throw std::runtime_error(raises_);
    return result_;
  }

  // The library's side.
  void Finish(ReviewErrorCode error, T result = {}, std::string raises = "") {
    done_ = true;
    error_ = error;
    result_ = std::move(result);
    raises_ = std::move(raises);
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  T result_{};
  std::string raises_;
};

class IStoreReview {
 public:
  virtual ~IStoreReview() = default;
  // Prepares a review flow; the operation gives the request to launch it with, or an error.
  virtual std::shared_ptr<ReviewOperation<ReviewRequest>> RequestReviewFlow() = 0;
  // Shows the store's rating sheet for that request. The operation ends when the sheet has
  // gone (or at once, when the store decides not to show it); what the player answered is
  // the store's business and never reported.
  virtual std::shared_ptr<ReviewOperation<Unit>> LaunchReviewFlow(const ReviewRequest& request) = 0;
};

class IStoreUpdate {
 public:
  virtual ~IStoreUpdate() = default;
  virtual void GetAppUpdateInfo(Continuation<AppUpdateInfo> then) = 0;
  virtual void StartUpdate(bool immediate, Continuation<Unit> then) = 0;
};

}  // namespace platform
