// Rewarded videos: the callback's answer when a video closes early or after its reward, the
// cool-down it restarts, a show with nothing loaded, a display failure and the single stored
// callback.
#include "AdsFixture.h"

namespace {

using vorne::VorneSdk;

struct WatchCase {
  const char* name;
  float watched;  // seconds of the 15-second video before the close button is tapped
  bool rewarded;
};
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

class WatchTest : public AdsTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchTest, TheCallbackTellsWhetherTheRewardWasEarned) {
  StartKit();
  Seconds(4);
  const float cooldownStart = hub->LastInterstitialTime();
  std::vector<bool> answers;
  ASSERT_TRUE(VorneSdk::VorneRewarded()->IsRewardedAdReady());
  engine::LogCapture log;
  VorneSdk::ShowRewarded("default_rewarded", [&](bool success) { answers.push_back(success); });
  Frames(1);
  ASSERT_TRUE(Max().FullScreenShowing());
  EXPECT_EQ(platform::ServiceEvents::Calls("mediation", "ShowAd").back()["args"]["placement"], "default_rewarded");
  // A rewarded video does not restart the cool-down when it is displayed.
  EXPECT_EQ(hub->LastInterstitialTime(), cooldownStart);
  EXPECT_TRUE(log.Contains("Updating last interstitial time => "));
  CloseFullScreen(GetParam().watched);
  EXPECT_EQ(answers, (std::vector<bool>{GetParam().rewarded}));
  EXPECT_TRUE(log.Contains(std::string("Rewarded Successfully seen by the player with success status => ") +
                           (GetParam().rewarded ? "True" : "False") + ", preloading next ad..."));
  if (GetParam().rewarded) {
    // The whole "capping" again, counted from the close.
    EXPECT_NEAR(VorneSdk::GetTimeBeforeNextInterstitial(), 30, 3.f / 60);
  } else {
    EXPECT_EQ(hub->LastInterstitialTime(), cooldownStart);
  }
  EXPECT_TRUE(VorneSdk::VorneRewarded()->IsRewardedAdReady());  // the next one is loaded
}

INSTANTIATE_TEST_SUITE_P(Views, WatchTest,
                         ::testing::Values(WatchCase{"ClosedEarly", 6, false}, WatchCase{"WatchedToTheEnd", 15.2f, true}),
                         ::testing::PrintToStringParamName());

TEST_F(AdsTest, AShowWhileNothingIsLoadedAnswersNothing) {
  platform::StandInKnobs k = Knobs();
  k.mediation.formats["rewarded"].fill = 0;
  StartKit(Remote(), k);
  ASSERT_FALSE(VorneSdk::VorneRewarded()->IsRewardedAdReady());
  int answers = 0;
  engine::LogCapture log;
  VorneSdk::ShowRewarded("default_rewarded", [&](bool) { ++answers; });
  Frames(1);
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(LinesWith(log, "Rewarded").empty());
  EXPECT_EQ(platform::ServiceEvents::Count("mediation", "ShowAd"), 0u);
  EXPECT_TRUE(dynamic_cast<vorne::VorneRewarded*>(VorneSdk::VorneRewarded())->HasCallback());
}

TEST_F(AdsTest, ADisplayFailureAnswersFalseAndReloads) {
  platform::StandInKnobs k = Knobs();
  k.mediation.formats["rewarded"].displayFails = true;
  StartKit(Remote(), k);
  std::vector<bool> answers;
  const std::size_t loads = TimesOf("mediation", "LoadAd", "rewarded").size();
  engine::LogCapture log;
  VorneSdk::ShowRewarded("default_rewarded", [&](bool success) { answers.push_back(success); });
  Frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_TRUE(log.Contains("Rewarded Failed to display => rewarded-id AdDisplayFailed Stand-in display failure maybe is an ad that is "
                           "buggy or not working properly."));
  EXPECT_EQ(TimesOf("mediation", "LoadAd", "rewarded").size(), loads + 1);
  EXPECT_FALSE(dynamic_cast<vorne::VorneRewarded*>(VorneSdk::VorneRewarded())->HasCallback());
}

TEST_F(AdsTest, ASecondShowReplacesTheWaitingCallback) {
  StartKit();
  std::vector<std::string> answers;
  VorneSdk::ShowRewarded("first", [&](bool s) { answers.push_back(std::string("first ") + (s ? "true" : "false")); });
  Frames(1);
  // The second comes while the first video plays (and no other is loaded): its callback replaces
  // the first one, which is never called, and hears how the playing video ends.
  VorneSdk::ShowRewarded("second", [&](bool s) { answers.push_back(std::string("second ") + (s ? "true" : "false")); });
  Frames(1);
  CloseFullScreen(15.2f);
  EXPECT_EQ(answers, (std::vector<std::string>{"second true"}));
}

// The kit counts on the reward event coming before the hidden one. When an SDK tells of the
// reward only after the video has closed, the caller has already heard false, the cool-down is
// not restarted, and the late reward does not carry over to the next video.
TEST_F(AdsTest, ARewardToldAfterTheVideoClosedIsNotReported) {
  platform::StandInKnobs k = Knobs();
  k.mediation.formats["rewarded"].rewardAfterClose = true;
  StartKit(Remote(), k);
  Seconds(2);
  const float cooldownStart = hub->LastInterstitialTime();
  std::vector<bool> answers;
  engine::LogCapture log;
  VorneSdk::ShowRewarded("default_rewarded", [&](bool sucess) { answers.push_back(sucess); });
  Frames(1);
  CloseFullScreen(15.2f);
  std::vector<std::string> order;
  for (const auto& e : platform::ServiceEvents::All())
    if (e["call"] == "OnAdHiddenEvent" || e["call"] == "OnAdReceivedRewardEvent") order.push_back(e["call"]);
  EXPECT_EQ(order, (std::vector<std::string>{"OnAdHiddenEvent", "OnAdReceivedRewardEvent"}));
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_TRUE(log.Contains("Rewarded Successfully seen by the player with success status => False, preloading next ad..."));
  EXPECT_EQ(hub->LastInterstitialTime(), cooldownStart);
  // The next video, closed early, earns nothing either.
  ASSERT_TRUE(VorneSdk::VorneRewarded()->IsRewardedAdReady());
  VorneSdk::ShowRewarded("default_rewarded", [&](bool sucess) { answers.push_back(sucess); });
  Frames(1);
  CloseFullScreen(3);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(AdsTest, AShowWithoutACallbackIsAllowed) {
  StartKit();
  VorneSdk::ShowRewarded("debug_rewarded", nullptr);
  Frames(1);
  ASSERT_TRUE(Max().FullScreenShowing());
  CloseFullScreen(15.2f);
  EXPECT_NEAR(VorneSdk::GetTimeBeforeNextInterstitial(), 30, 3.f / 60);
}

}  // namespace
