#pragma once
// The store rating prompt: asks the store's in-app review library to show its rating sheet.
// The hub creates it when it wakes, with itself as the host of the two timed sequences:
// preparing a review request and launching the flow with it. A prepared request serves one
// launch only, so a launch always drops it and the next prompt prepares a new one. Whether the
// sheet really shows, and what the player answers, is the store's business: the kit is never
// told. Failures go to the log as warnings; a preparation that ends with an error code writes
// nothing and leaves no request, so the next prompt simply tries again.
#include <functional>
#include <memory>
#include <optional>

#include "engine/Routine.h"
#include "platform/StoreSdk.h"

namespace engine {
class Behaviour;
}

namespace vorne {

class VorneAppRating {
 public:
  // The review library is taken from the installed SDKs now, as the real manager is created
  // with the object.
  explicit VorneAppRating(engine::Behaviour* mono);

  bool ShouldDisplayAppRating() const { return true; }
  // Launches the flow with the prepared request, preparing one first when there is none.
  void ShowAppReview();
  // Prepares a request; OnComplete runs once it is taken (also when taking it failed), never
  // after a preparation that ended with an error code.
  void PreloadAndroidAppReview(std::function<void()> OnComplete);

  bool HasPreparedRequest() const { return _playReviewInfo.has_value(); }
  engine::Behaviour* host() const { return _mono; }

 private:
  engine::Routine Preparing(std::function<void()> onComplete);
  engine::Routine Launching();

  engine::Behaviour* _mono;
  platform::IStoreReview* _reviewManager;
  std::optional<platform::ReviewRequest> _playReviewInfo;
};

}  // namespace vorne
