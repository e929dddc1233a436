/*
 * Requests one bid and passes the answer to the mediation SDK before letting the caller continue.
 * Success and failure share one handler, so a failed bid delays the caller's loads but does not
 * block them.
 */
#include "services/BidStep.h"

#include "engine/Log.h"
#include "platform/Sdk.h"

namespace vorne {
namespace {

void Write(bool warn, const std::string& line) {
  if (warn) engine::Debug::LogWarning(line);
  else engine::Debug::Log(line);
}

}  // namespace

std::shared_ptr<platform::IBidRequest> RunBidStep(const BidStep& step, const std::weak_ptr<int>& alive,
                                                  std::function<void()> next) {
  if (step.bidUnitId.empty()) {
    Write(step.warnWhenSkipped, step.skipped);
    next();
    return nullptr;
  }
  engine::Debug::Log(step.starting);
  std::shared_ptr<platform::IBidRequest> request =
      platform::Sdk::Bidding().CreateBidRequest(step.kind, step.width, step.height, step.bidUnitId);
  // The listeners hold the request weakly; a strong pointer stored inside the request itself would
  // keep it alive for good.
  const std::weak_ptr<platform::IBidRequest> weakRequest = request;
  // Both answers hand something over, go on, let go of the request if asked, then write.
  auto answered = [step, alive, weakRequest, next](const char* key, const platform::BidObject& object, bool failed,
                                                    const std::string& line) {
    if (alive.expired()) return;
    // Must come before next(), whose load is meant to carry this parameter.
    platform::Sdk::Mediation().SetLocalExtraParameter(step.format, step.adUnitId, key, object);
    next();
    if (step.disposeWhenAnswered)
      if (auto r = weakRequest.lock()) r->Dispose();
    Write(failed && step.warnOnFailure, line);
  };
  // Set before LoadAd, so that an answer arriving at once finds its listener.
  request->SetListeners(
      [answered, step](const platform::BidResponse& response) {
        answered("amazon_ad_response", response, false, step.succeeded);
      },
      [answered, step](const platform::BidError& error) {
        answered("amazon_ad_error", error, true, step.failedPrefix + error.message);
      });
  request->LoadAd();
  return request;
}

}  // namespace vorne
