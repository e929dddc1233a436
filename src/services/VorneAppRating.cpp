/*
 * Runs the store's review flow as two coroutines on the host, joined by the stored request:
 * Preparing fills it, Launching uses it up. Both poll their operation once a frame and use this
 * object after the wait, so it must live until they end.
 */
#include "services/VorneAppRating.h"

#include <exception>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "platform/Sdk.h"

namespace vorne {

VorneAppRating::VorneAppRating(engine::Behaviour* mono) : _mono(mono), _reviewManager(&platform::Sdk::Review()) {}

void VorneAppRating::ShowAppReview() {
  engine::Debug::Log("App review request meet requirements to be displayed");
  if (_playReviewInfo) {
    _mono->StartCoroutine(Launching());
    return;
  }
  PreloadAndroidAppReview([this] { _mono->StartCoroutine(Launching()); });
}

void VorneAppRating::PreloadAndroidAppReview(std::function<void()> OnComplete) {
  _mono->StartCoroutine(Preparing(std::move(OnComplete)));
}

engine::Routine VorneAppRating::Preparing(std::function<void()> onComplete) {
  const auto request = _reviewManager->RequestReviewFlow();
  while (!request->IsDone()) co_await engine::NextFrame();
  // Ends without calling onComplete, so ShowAppReview launches nothing.
  if (request->Error() != platform::ReviewErrorCode::NoError) co_return;
  try {
    _playReviewInfo = request->GetResult();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("Error getting review info: ") + e.what());
    // The callback still runs after this, and Launching then passes a default request.
    _playReviewInfo.reset();
  }
  if (onComplete) onComplete();
}

engine::Routine VorneAppRating::Launching() {
  const auto launch = _reviewManager->LaunchReviewFlow(_playReviewInfo.value_or(platform::ReviewRequest{}));
  while (!launch->IsDone()) co_await engine::NextFrame();
  // Dropped before the error check, so a failed launch uses up the request too.
  _playReviewInfo.reset();
  if (launch->Error() != platform::ReviewErrorCode::NoError)
    engine::Debug::LogWarning(std::string("Error launching review flow: ") + platform::ReviewErrorCodeName(launch->Error()));
}

}  // namespace vorne
