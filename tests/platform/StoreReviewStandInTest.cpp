// The stand-in store's review half: its knobs by error code name, a request good for one launch,
// one rating sheet at a time and a store that chooses not to show it.
#include <gtest/gtest.h>

#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "platform/Sdk.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace {

using platform::ReviewErrorCode;

class StoreReviewTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ProcessState::ResetAll(); }
  void TearDown() override { engine::ProcessState::ResetAll(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.f / 60.f);
  }
  static platform::StoreStandIn& Store(const platform::StandInKnobs::Store& knobs = {}) {
    platform::StandInKnobs k;
    k.store = knobs;
    platform::Sdk::UseStandIns(k);
    // The cast is unchecked: it holds only because UseStandIns has just run, so keep that order.
    return static_cast<platform::StoreStandIn&>(platform::Sdk::Review());
  }
  static platform::ReviewRequest Prepared(platform::StoreStandIn& store) {
    auto op = store.RequestReviewFlow();
    EXPECT_FALSE(op->IsDone());  // never inside the call
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    return op->GetResult();
  }
};

TEST(StoreReviewKnobs, ErrorCodesAreReadByName) {
  std::string problems;
  const auto k = platform::StandInKnobs::FromJson(
      R"({"store":{"review_request_error":"NetworkUnavailable","review_launch_error":"Nonsense","review_result_raises":true,
                   "review_shows_sheet":false,"review_delay":0.5,"review_app_name":"App"}})",
      problems);
  EXPECT_EQ(k.store.reviewRequestError, ReviewErrorCode::NetworkUnavailable);
  // An unknown name falls back to NoError and is reported in problems, while the other knobs are
  // still read.
  EXPECT_EQ(k.store.reviewLaunchError, ReviewErrorCode::NoError);
  EXPECT_NE(problems.find("store.review_launch_error should be a review error code name"), std::string::npos) << problems;
  EXPECT_TRUE(k.store.reviewResultRaises);
  EXPECT_FALSE(k.store.reviewShowsSheet);
  EXPECT_EQ(k.store.reviewDelay, 0.5f);
  EXPECT_EQ(k.store.reviewAppName, "App");
}

TEST_F(StoreReviewTest, ARequestServesOneLaunchAndOneSheetIsUpAtATime) {
  platform::StoreStandIn& store = Store();
  const platform::ReviewRequest first = Prepared(store), second = Prepared(store);
  EXPECT_NE(first.id, second.id);

  auto shown = store.LaunchReviewFlow(first);
  auto meanwhile = store.LaunchReviewFlow(second);
  // The sheet is already taken here, yet a spent request gives InvalidRequest, not the
  // ErrorLaunchingFlow that the unused second one gets.
  auto again = store.LaunchReviewFlow(first);
  auto none = store.LaunchReviewFlow({});
  Frames(1);
  EXPECT_TRUE(store.ReviewSheetShowing());
  EXPECT_FALSE(shown->IsDone());  // until the player answers
  EXPECT_EQ(meanwhile->Error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(again->Error(), ReviewErrorCode::InvalidRequest);
  EXPECT_EQ(none->Error(), ReviewErrorCode::InvalidRequest);
}

TEST_F(StoreReviewTest, AStoreThatShowsNoSheetEndsTheLaunchWithoutError) {
  platform::StandInKnobs::Store knobs;
  knobs.reviewShowsSheet = false;
  platform::StoreStandIn& store = Store(knobs);
  // Prepared runs its own frame before the launch begins, so the launch needs the next one to
  // finish.
  auto launch = store.LaunchReviewFlow(Prepared(store));
  Frames(1);
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
  EXPECT_FALSE(store.ReviewSheetShowing());
  EXPECT_EQ(platform::ServiceEvents::Count("store", "ReviewSheetAnswered"), 0u);
}

}  // namespace
