/*
 * Plays the store's review flow in two steps: a request is answered after the review delay with a
 * numbered id, and a launch spends that id and puts up the rating sheet. The launch's operation
 * waits in launch_ until the sheet's answer takes it out and ends it through EndLaunch, so the
 * caller learns that the flow ended but not the stars. The knobs can turn either step into an
 * error or skip the sheet.
 */
#include <array>
#include <utility>

#include "engine/Application.h"
#include "platform/MainThread.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace platform {
namespace {

constexpr std::array<std::pair<ReviewErrorCode, const char*>, 6> kReviewErrorNames{{
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
    {ReviewErrorCode::NetworkUnavailable, "NetworkUnavailable"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
}};

}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  for (const auto& [c, name] : kReviewErrorNames)
    if (c == code) return name;
  return "Unknown";
}

// The match is exact, case included, and `out` keeps its earlier value when nothing matches.
bool ReviewErrorCodeFromName(const std::string& name, ReviewErrorCode& out) {
  for (const auto& [c, n] : kReviewErrorNames) {
    if (name != n) continue;
    out = c;
    return true;
  }
  return false;
}

std::shared_ptr<ReviewOperation<ReviewRequest>> StoreStandIn::RequestReviewFlow() {
  ServiceEvents::Record("store", "RequestReviewFlow");
  auto op = std::make_shared<ReviewOperation<ReviewRequest>>();
  MainThread::Later(k_.reviewDelay, [this, op] {
    const ReviewErrorCode error = k_.reviewRequestError;
    if (error != ReviewErrorCode::NoError) {
      ServiceEvents::Record("store", "RequestReviewFlowCompleted", {{"error", ReviewErrorCodeName(error)}});
      op->Finish(error);
      return;
    }
    // The first id is 1, so a default ReviewRequest with id 0 never matches a pending one.
    const int id = ++requests_;
    unlaunched_.insert(id);
    ServiceEvents::Record("store", "RequestReviewFlowCompleted",
                          {{"error", "NoError"}, {"request", id}, {"result_raises", k_.reviewResultRaises}});
    // A non-empty last argument makes GetResult throw although Error() still reads NoError.
    op->Finish(ReviewErrorCode::NoError, ReviewRequest{id}, k_.reviewResultRaises ? "The review request could not be read" : "");
  });
  return op;
}

std::shared_ptr<ReviewOperation<Unit>> StoreStandIn::LaunchReviewFlow(const ReviewRequest& request) {
  ServiceEvents::Record("store", "LaunchReviewFlow", {{"request", request.id}});
  auto op = std::make_shared<ReviewOperation<Unit>>();
  // A request serves one launch: an unknown or spent one is refused.
  const bool known = unlaunched_.erase(request.id) > 0;
  // The id is spent by now even if this launch fails, so a retry needs a new request. Launching id
  // 1 twice gives InvalidRequest the second time, which outranks both the knob's error and a sheet
  // already up.
  ReviewErrorCode error = k_.reviewLaunchError;
  if (!known) error = ReviewErrorCode::InvalidRequest;
  else if (error == ReviewErrorCode::NoError && launch_) error = ReviewErrorCode::ErrorLaunchingFlow;  // one sheet at a time
  if (error != ReviewErrorCode::NoError || !k_.reviewShowsSheet) {
    MainThread::Later(error == ReviewErrorCode::NoError ? 0.f : k_.reviewDelay, [this, op, error] { EndLaunch(op, error); });
    return op;
  }
  // Set before the sheet opens, so a second launch in between is refused too.
  launch_ = op;
  MainThread::Later(0, [this] { Sheet().Open(k_.reviewAppName.empty() ? engine::Application::identifier : k_.reviewAppName); });
  return op;
}

bool StoreStandIn::ReviewSheetShowing() const { return sheet_ && sheet_->IsOpen(); }

StandInReviewSheet& StoreStandIn::Sheet() {
  // One sheet serves successive launches; a new one is made only when the reference is empty.
  if (!sheet_) {
    StandInReviewSheet* sheet = StandInReviewSheet::Create();
    sheet->onAnswered = [this](int stars) {
      if (stars > 0) ServiceEvents::Record("store", "ReviewSheetAnswered", {{"answer", "submitted"}, {"stars", stars}});
      else ServiceEvents::Record("store", "ReviewSheetAnswered", {{"answer", "dismissed"}});
      // The flow ends on the next frame, as the store's own answers do.
      auto op = std::exchange(launch_, nullptr);
      MainThread::Later(0, [this, op] {
        if (op) EndLaunch(op, ReviewErrorCode::NoError);
      });
    };
    sheet_ = sheet;
  }
  return *sheet_.get();
}

void StoreStandIn::EndLaunch(const std::shared_ptr<ReviewOperation<Unit>>& op, ReviewErrorCode error) {
  ServiceEvents::Record("store", "LaunchReviewFlowCompleted", {{"error", ReviewErrorCodeName(error)}});
  op->Finish(error);
}

}  // namespace platform
