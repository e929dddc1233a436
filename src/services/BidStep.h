#pragma once
// The step every advert format takes before its first load: ask the second network for a bid
// on its own unit, hand the answer (or the error) to the mediation SDK as a local extra
// parameter of the mediation unit, then go on to the mediation SDK's loads. A format without a
// bidding unit goes straight on. Each format words its log lines its own way, so they are
// given, with the level each is written at.
#include <functional>
#include <memory>
#include <string>

#include "platform/BiddingSdk.h"
#include "platform/MediationSdk.h"

namespace vorne {

struct BidStep {
  platform::AdFormat format = platform::AdFormat::Interstitial;
  platform::BidKind kind = platform::BidKind::Interstitial;
  int width = 0, height = 0;
  std::string adUnitId;   // the mediation unit the answer is handed to
  std::string bidUnitId;  // the second network's slot; empty skips the bid
  std::string skipped;    // written when there is no bidding unit
  std::string starting;
  std::string succeeded;
  std::string failedPrefix;  // followed by the error's message
  bool warnWhenSkipped = false;
  bool warnOnFailure = false;
  bool disposeWhenAnswered = false;  // views let go of the request once it has answered
};

// Runs the step; `next` runs once, after the answer (or at once when skipped), unless `alive`
// has expired by then. The caller keeps the returned request (null when skipped) while it is out.
std::shared_ptr<platform::IBidRequest> RunBidStep(const BidStep& step, const std::weak_ptr<int>& alive,
                                                  std::function<void()> next);

// A handler of a mediation event that runs only while its component lives; the unit id the
// event starts with is dropped.
template <class F>
auto WhileAlive(std::weak_ptr<int> alive, F handler) {
  return [alive = std::move(alive), handler = std::move(handler)](const std::string&, const auto&... args) {
    if (!alive.expired()) handler(args...);
  };
}

}  // namespace vorne
