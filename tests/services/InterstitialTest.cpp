// Interstitials and their pacing: the hub's cool-down and the three points that restart it,
// the first-launch rules, the bidding step before the first load, and the back-off reloads.
#include "AdsFixture.h"

namespace {

using vorne::VorneSdk;

// One step of a session. Steps run in order within one session, so each wait starts once the
// previous step has ended and its card, if there was one, has been closed.
struct Change {
  float wait;  // seconds of game time before this screen change
  bool shows;
};

// One session replayed by PacingTest. The name becomes part of the generated test name, so it must
// be unique in the suite and use only letters, digits and underscores.
struct PacingCase {
  const char* name;
  Remote remote;
  bool firstLaunch;
  std::vector<Change> changes;
};
// GoogleTest finds this overload by argument lookup, and PrintToStringParamName builds the test
// names from it. Without it the names would come from a raw dump of the struct's bytes, which is
// not a valid test name.
void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class PacingTest : public AdsTest, public ::testing::WithParamInterface<PacingCase> {};

// The cool-down carries over from one step to the next, since the kit starts once, before the
// loop. That is why the order of the changes in a case matters.
TEST_P(PacingTest, ScreenChangesShowWhatThePacingAllows) {
  StartKit(GetParam().remote, Knobs(), GetParam().firstLaunch);
  int n = 0;
  for (const Change& c : GetParam().changes) {
    Seconds(c.wait);
    // Opened after the wait and afresh for each step, so a line logged earlier cannot satisfy the
    // check below.
    engine::LogCapture log;
    VorneSdk::ShowInterstitial();  // what a screen calls just before it loads the next
    Frames(1);
    EXPECT_EQ(Max().FullScreenShowing(), c.shows) << "change " << n;
    if (c.shows) {
      // The card must be gone before the next step, or FullScreenShowing would still be true there
      // and a refused request would look like a shown one.
      CloseFullScreen(5.1f);
    } else if (!GetParam().firstLaunch) {
      // The first-launch cases use a capping of 0, so their refusals come from the first-session
      // rules and this cool-down line is not expected of them.
      EXPECT_TRUE(log.Contains("Interstitial Time remaining between interstitials => ")) << "change " << n;
    }
    ++n;
  }
}

Remote Capping(float capping) {
  Remote r;
  r.capping = capping;
  return r;
}

// Capping is 0 so that the cool-down can refuse nothing, which leaves the first-session switch and
// delay as the rules under test.
Remote FirstSession(bool allowed, float delay) {
  Remote r;
  r.capping = 0;
  r.interstitialFirstSession = allowed;
  r.adDelayFirstSession = delay;
  return r;
}

// Waits add up across refused steps. In TwoChangesWithinCapping the first show comes 31 s after
// start-up; 5 s later the request is refused, and 26 s after that 5 + 26 = 31 s have passed, more
// than 30, so the next one shows. FirstLaunchDelay works the same way: 5 s is under the delay of
// 20, while 5 + 16 = 21 s is past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacingTest,
    ::testing::Values(
        // The second change within "capping" of the shown one shows nothing; one past it does.
        PacingCase{"TwoChangesWithinCapping", Capping(30), false, {{31, true}, {5, false}, {26, true}}},
        // The end of start-up starts the cool-down, so even the first change waits for it.
        PacingCase{"NoneWithinCappingOfTheEndOfStartUp", Capping(30), false, {{5, false}, {26, true}}},
        // Elapsed time is never below 0: every change may show one.
        PacingCase{"CappingZero", Capping(0), false, {{0, true}, {0, true}, {0, true}}},
        // Nothing for the whole first run, though the cool-down has long passed.
        PacingCase{"FirstLaunchWithoutFirstSessionAds", FirstSession(false, 0), true, {{1, false}, {120, false}}},
        // A first run may show one once the real time since start passes the delay.
        PacingCase{"FirstLaunchDelay", FirstSession(true, 20), true, {{5, false}, {16, true}}}),
    ::testing::PrintToStringParamName());

// Pins the boundary of the cool-down test: elapsed equal to capping passes, and a capping larger
// by the smallest possible step refuses.
TEST_F(AdsTest, AnElapsedTimeEqualToCappingPasses) {
  StartKit(Capping(30));
  Seconds(2);
  // A reference into the live configuration, so the writes below reach the hub without a restart.
  // The entry is picked by position, and the key check stops the test if the order of the
  // parameters changes.
  auto& capping = VorneSdk::remoteConfigData->Parameters.FloatParameters[1];
  ASSERT_EQ(capping.Key, "capping");
  // No frame may run between here and the last check. The clock would move on, elapsed would grow
  // past both values of capping, and the refusal could not be seen.
  const float elapsed = engine::Time::time - hub->LastInterstitialTime();
  capping.Value = elapsed;  // a fresh "capping" applies at the next test
  EXPECT_TRUE(hub->ShouldDisplayInterstitial());
  // The next float above elapsed: for an elapsed time of exactly 2 it is about 2.0000002. A
  // refusal here shows that the comparison has no tolerance.
  capping.Value = std::nextafter(elapsed, 1e9f);
  engine::LogCapture log;
  EXPECT_FALSE(hub->ShouldDisplayInterstitial());
  EXPECT_EQ(LinesWith(log, "Time remaining").size(), 1u);
}

// The cool-down counts from the end of start-up, not from the clock's zero: after a slow
// mediation SDK the first move within "capping" of the ready step is still refused.
TEST_F(AdsTest, ASlowStartUpStartsTheCooldownWhenItEnds) {
  platform::StandInKnobs k = Knobs();
  // Start-up now ends a little after 10 s on the clock. The move at 32 s is then about 22 s into
  // the cool-down and is refused, though 32 is past 30 counted from zero; the move at 41 s is
  // about 31 s in and shows.
  k.mediation.initDelay = 10;
  StartKit(Capping(30), k);
  struct Move {
    float at;  // seconds of the game clock
    bool shows;
  };
  for (const Move m : {Move{32, false}, Move{41, true}}) {
    // Turns a moment on the game clock into a wait, because start-up and the earlier move have
    // already used part of it.
    Seconds(m.at - engine::Time::time);
    engine::LogCapture log;
    VorneSdk::ShowInterstitial();  // a forward move
    Frames(1);
    EXPECT_EQ(Max().FullScreenShowing(), m.shows) << "the move at " << m.at << " s";
    EXPECT_EQ(log.Contains("Interstitial Time remaining between interstitials => "), !m.shows) << "the move at " << m.at << " s";
    if (Max().FullScreenShowing()) CloseFullScreen(5.1f);  // the game clock stands still under the card
  }
}

// The first-launch delay is real time: a rewarded video stops the game clock, not the player's
// wait, so the first interstitial may come once the real time has passed the delay.
TEST_F(AdsTest, TheFirstLaunchDelayRunsOnWhileAVideoStopsTheGameClock) {
  StartKit(FirstSession(true, 20), Knobs(), true);
  Seconds(3);
  VorneSdk::ShowRewarded("default_rewarded", nullptr);
  Frames(1);
  ASSERT_TRUE(Max().FullScreenShowing());
  // Real time runs on under the video while the game clock stands still: 3 + 15.2 = 18.2 s of real
  // time plus a short start-up, still under the delay of 20.
  CloseFullScreen(15.2f);
  // These two guards fix the starting point. If start-up grew so long that the real delay had
  // already passed, the test would stop here with a clear cause instead of failing at the refusal
  // below.
  ASSERT_LT(engine::Time::time, 5);
  ASSERT_LT(engine::Time::realtimeSinceStartup, 20);
  VorneSdk::ShowInterstitial();
  Frames(1);
  EXPECT_FALSE(Max().FullScreenShowing()) << "before the real delay has passed";
  Seconds(2);
  // The clocks now lie on opposite sides of the delay, the game clock below 20 and the real one at
  // or above it. A delay measured in game time would refuse the next request, so showing an ad
  // proves which clock is used.
  ASSERT_LT(engine::Time::time, 20);
  ASSERT_GE(engine::Time::realtimeSinceStartup, 20);
  VorneSdk::ShowInterstitial();
  Frames(1);
  EXPECT_TRUE(Max().FullScreenShowing()) << "game clock " << engine::Time::time << " s, real " << engine::Time::realtimeSinceStartup << " s";
}

TEST_F(AdsTest, ResettingTheCooldownCountsFromTheClocksStart) {
  StartKit(Capping(30));
  while (engine::Time::time < 10) Frames(1);
  engine::LogCapture log;
  hub->ResetCooldownBetweenInterstitial();
  EXPECT_TRUE(log.Contains("Interstitial Resetting cooldown between interstitials, so the new ad is available right now"));
  EXPECT_EQ(hub->LastInterstitialTime(), 0);
  // Ten seconds of a thirty-second cool-down have passed since clock zero: still refused.
  VorneSdk::ShowInterstitial();
  Frames(1);
  EXPECT_FALSE(Max().FullScreenShowing());
  // The reset sets the last time to 0, so what remains is capping minus the game clock: 30 - 10 =
  // 20. The tolerance absorbs the frames run past ten seconds.
  EXPECT_NEAR(VorneSdk::GetTimeBeforeNextInterstitial(), 20, 0.05);
  // The ratio is the share of the cool-down already passed, 10 / 30, and not the share still left,
  // which would be 2 / 3.
  EXPECT_NEAR(VorneSdk::GetTimeBeforeNextInterstitialRatio01(), 1.f / 3, 0.01);
}

TEST_F(AdsTest, TheDisplayRestartsTheCooldownAndRaisesTheFullScreenEvent) {
  StartKit(Capping(0));
  std::vector<bool> raised;
  // Every raise is recorded in order, so comparing whole vectors below also catches a doubled
  // event: one true at display, one false at close.
  VorneSdk::OnFullScreenAd.AddListener([&](bool up) { raised.push_back(up); });
  Seconds(3);
  engine::LogCapture log;
  VorneSdk::ShowInterstitial();
  Frames(1);
  // An exact comparison holds because the time is stamped at the display, and no game time has
  // passed since.
  EXPECT_EQ(hub->LastInterstitialTime(), engine::Time::time);
  EXPECT_TRUE(log.Contains("Updating last interstitial time => "));
  EXPECT_TRUE(log.Contains("Interstitial Successfully shown"));
  EXPECT_EQ(raised, (std::vector<bool>{true}));
  CloseFullScreen(5.1f);
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  EXPECT_TRUE(log.Contains("Interstitial The ads has been closed by the player, preloading the next"));
  EXPECT_TRUE(platform::Sdk::Mediation().IsAdReady(platform::AdFormat::Interstitial, "inter-id"));
}

struct NoRestartCase {
  const char* name;
  const char* knob;  // "fill" 0 or "display_fails"
  // An empty text means that no log line is checked for this case.
  const char* logged;
};
void PrintTo(const NoRestartCase& c, std::ostream* os) { *os << c.name; }

class NoRestartTest : public AdsTest, public ::testing::WithParamInterface<NoRestartCase> {};

TEST_P(NoRestartTest, AShowThatNeverCameLeavesTheCooldownAlone) {
  platform::StandInKnobs k = Knobs();
  // Any knob text other than "fill" ends up in the display failure branch, so a new kind of case
  // needs its own branch here.
  if (std::string(GetParam().knob) == "fill") k.mediation.formats["interstitial"].fill = 0;
  else k.mediation.formats["interstitial"].displayFails = true;
  StartKit(Capping(0), k);
  // Moves the clock past the end of start-up, so that a stamp written by mistake would differ from
  // the value saved next. Capping is 0, so the cool-down itself cannot be what refuses the show.
  Seconds(1);
  const float before = hub->LastInterstitialTime();
  // Taken after start-up, so the first loads of the units are left out and the difference belongs
  // to the failed show.
  const std::size_t loads = platform::ServiceEvents::Count("mediation", "LoadAd");
  engine::LogCapture log;
  VorneSdk::ShowInterstitial();
  Frames(1);
  EXPECT_FALSE(Max().FullScreenShowing());
  EXPECT_EQ(hub->LastInterstitialTime(), before);
  if (*GetParam().logged) {
    EXPECT_TRUE(log.Contains(GetParam().logged));
  }
  // A failed display reloads at once.
  if (std::string(GetParam().knob) == "display_fails") {
    EXPECT_EQ(platform::ServiceEvents::Count("mediation", "LoadAd"), loads + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, NoRestartTest,
                         ::testing::Values(NoRestartCase{"NothingLoaded", "fill", "Interstitial no interstitial ready"},
                                           NoRestartCase{"DisplayFailed", "display_fails", ""}),
                         ::testing::PrintToStringParamName());

TEST_F(AdsTest, RemoteSwitchOffShowsNothingSilently) {
  Remote r = Capping(0);
  r.showInterstitial = false;
  StartKit(r);
  // Opened after start-up, which may log lines about interstitials of its own. Capping is 0, so
  // the silence checked below comes from the switch and not from a passed or refused cool-down.
  engine::LogCapture log;
  VorneSdk::ShowInterstitial();
  Frames(1);
  EXPECT_FALSE(Max().FullScreenShowing());
  EXPECT_TRUE(LinesWith(log, "Interstitial").empty());
}

struct BackOffCase {
  const char* name;
  platform::AdFormat format;
  int failures;                // loads that fail first
  // In seconds. Entry i is the gap between load i and load i + 1, so n delays describe n + 1
  // loads.
  std::vector<double> delays;  // between one load and the next
};
void PrintTo(const BackOffCase& c, std::ostream* os) { *os << c.name; }

class BackOffTest : public AdsTest, public ::testing::WithParamInterface<BackOffCase> {};

TEST_P(BackOffTest, FailedLoadsAreRetriedAfterGrowingDelays) {
  const std::string format = platform::AdFormatName(GetParam().format);
  platform::StandInKnobs k = Knobs();
  k.mediation.formats[format].loadFailures = GetParam().failures;
  StartKit(Remote{}, k);
  double total = 0;
  for (double d : GetParam().delays) total += d;
  // Long enough for all the retries plus a margin for the last one to fill: the interstitial case
  // adds up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s and waits 192.
  Seconds(static_cast<float>(total) + 2);
  const std::vector<double> times = TimesOf("mediation", "LoadAd", format);
  // Guards the indexing below, which reads one load more than there are delays.
  ASSERT_GE(times.size(), GetParam().delays.size() + 1);
  for (std::size_t i = 0; i < GetParam().delays.size(); ++i)
    EXPECT_NEAR(times[i + 1] - times[i], GetParam().delays[i], 0.05) << "retry " << i + 1;
  // The load after the last failure filled and set the count back.
  if (GetParam().format == platform::AdFormat::Interstitial) {
    // The count is read from the concrete class, hence the casts: a plain field on the
    // interstitial, a method on the rewarded unit. At 0 the next failure would start again from
    // the shortest delay.
    EXPECT_EQ(dynamic_cast<vorne::VorneInterstitial*>(VorneSdk::VorneInterstitial())->retryAttempt, 0);
  } else {
    EXPECT_EQ(dynamic_cast<vorne::VorneRewarded*>(VorneSdk::VorneRewarded())->RetryAttempt(), 0);
  }
  EXPECT_TRUE(platform::Sdk::Mediation().IsAdReady(GetParam().format, GetParam().format == platform::AdFormat::Interstitial
                                                                          ? "inter-id"
                                                                          : "rewarded-id"));
}

// The delay doubles from 2 s and stops growing at 64. Seven failures are needed to see the ceiling
// hold, since the sixth reaches 64 and the seventh repeats it.
INSTANTIATE_TEST_SUITE_P(
    Failures, BackOffTest,
    ::testing::Values(BackOffCase{"SevenInterstitials", platform::AdFormat::Interstitial, 7, {2, 4, 8, 16, 32, 64, 64}},
                      BackOffCase{"FourRewardedThenASuccess", platform::AdFormat::Rewarded, 4, {2, 4, 8, 16}}),
    ::testing::PrintToStringParamName());

struct BidStepCase {
  const char* name;
  platform::AdFormat format;
  platform::Outcome bid;  // Never stands for an empty slot id
  const char* logged;
  const char* parameter;  // the local extra parameter, "" when none
};
void PrintTo(const BidStepCase& c, std::ostream* os) { *os << c.name; }

class BidStepTest : public AdsTest, public ::testing::WithParamInterface<BidStepCase> {};

// Rebuilds the order of mediation calls for one format from the recorded events. The result of the
// bid must be handed over as a local extra parameter before the unit's first load or view
// creation.
TEST_P(BidStepTest, TheFirstLoadWaitsForTheBid) {
  vorne::VorneSdkData d = TestData();
  if (GetParam().bid != platform::Outcome::Never) {
    d.AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID = "bid-inter";
    d.AMAZON_ANDROID_REWARDED_AD_UNIT_ID = "bid-rewarded";
    d.AMAZON_ANDROID_BANNER_AD_UNIT_ID = "bid-banner";
    d.AMAZON_ANDROID_MREC_AD_UNIT_ID = "bid-mrec";
  }
  platform::StandInKnobs k = Knobs();
  // With an empty slot id the bidder is set to succeed, so a missing parameter can be put down to
  // the skipped step and not to a bidder that stays silent.
  k.bidding.bid = GetParam().bid == platform::Outcome::Never ? platform::Outcome::Success : GetParam().bid;
  k.bidding.bidError = "no bid";
  // Opened before the kit starts, because the bidding step and its log lines belong to start-up.
  engine::LogCapture log;
  StartKit(Remote{}, k, false, d);
  EXPECT_TRUE(log.Contains(GetParam().logged)) << GetParam().logged;
  const std::string format = platform::AdFormatName(GetParam().format);
  // Banners and MRECs begin with the creation of a view, so for them CreateAdView takes the place
  // of LoadAd as the call that must wait.
  const bool view = GetParam().format == platform::AdFormat::Banner || GetParam().format == platform::AdFormat::Mrec;
  std::vector<std::string> seen;
  for (const auto& e : platform::ServiceEvents::All()) {
    // All formats start up together and their calls can interleave. Events of other formats, and
    // those without a format, are dropped so that positions in the list mean order within one
    // unit.
    if (e["args"].value("format", "") != format) continue;
    const std::string call = e["call"];
    // Parameters are listed by their name and the other calls by the call itself, so a won
    // interstitial bid starts with amazon_ad_response, then LoadAd.
    if (call == "SetLocalExtraParameter") seen.push_back(e["args"]["name"]);
    else if (call == (view ? "CreateAdView" : "LoadAd")) seen.push_back(call);
  }
  ASSERT_FALSE(seen.empty());
  if (*GetParam().parameter) {
    EXPECT_EQ(seen[0], GetParam().parameter);
  } else {
    EXPECT_EQ(seen[0], view ? "CreateAdView" : "LoadAd");
  }
  // The load must follow directly: at index 1 after a parameter, at index 0 when the bidding step
  // was skipped.
  EXPECT_EQ(seen[*GetParam().parameter ? 1 : 0], view ? "CreateAdView" : "LoadAd");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BidStepTest,
    ::testing::Values(
        BidStepCase{"InterstitialBid", platform::AdFormat::Interstitial, platform::Outcome::Success,
                    "Interstitial Amazon interstitial initialized", "amazon_ad_response"},
        BidStepCase{"InterstitialNoBid", platform::AdFormat::Interstitial, platform::Outcome::Failure,
                    "Interstitial Amazon interstitial failed to initialize => no bid", "amazon_ad_error"},
        BidStepCase{"InterstitialNoSlot", platform::AdFormat::Interstitial, platform::Outcome::Never,
                    "Skipping Amazon Interstitial initialization because the ad unit id is empty", ""},
        BidStepCase{"RewardedBid", platform::AdFormat::Rewarded, platform::Outcome::Success, "Rewarded Qmazon Rewarded initialized",
                    "amazon_ad_response"},
        BidStepCase{"RewardedNoBid", platform::AdFormat::Rewarded, platform::Outcome::Failure,
                    "Rewarded Amazon Rewarded failed to initialize => no bid", "amazon_ad_error"},
        BidStepCase{"RewardedNoSlot", platform::AdFormat::Rewarded, platform::Outcome::Never,
                    "Skipping Amazon Rewarded initialization because the ad unit id is empty", ""},
        BidStepCase{"BannerBid", platform::AdFormat::Banner, platform::Outcome::Success, "Banner Amazon banner initialized",
                    "amazon_ad_response"},
        BidStepCase{"BannerNoBid", platform::AdFormat::Banner, platform::Outcome::Failure,
                    "Banner Amazon banner failed to initialize => no bid", "amazon_ad_error"},
        BidStepCase{"BannerNoSlot", platform::AdFormat::Banner, platform::Outcome::Never,
                    "Skipping Amazon banner initialization, no amazon banner id provided", ""},
        BidStepCase{"MrecBid", platform::AdFormat::Mrec, platform::Outcome::Success, "Amazon Mrec initialized", "amazon_ad_response"},
        BidStepCase{"MrecNoBid", platform::AdFormat::Mrec, platform::Outcome::Failure, "Amazon Mrec failed to initialize => no bid",
                    "amazon_ad_error"},
        BidStepCase{"MrecNoSlot", platform::AdFormat::Mrec, platform::Outcome::Never,
                    "Amazon Mrec Ad Unit Id is empty, can't initialize amazon mrec", ""}),
    ::testing::PrintToStringParamName());

TEST_F(AdsTest, ABidThatNeverAnswersLeavesTheUnitUnloaded) {
  vorne::VorneSdkData d = TestData();
  d.AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID = "bid-inter";
  platform::StandInKnobs k = Knobs();
  // Here the slot id is set and the bidder really stays silent, unlike the empty slot cases above,
  // where the load goes ahead without a bid.
  k.bidding.bid = platform::Outcome::Never;
  StartKit(Capping(0), k, false, d);
  Seconds(5);
  EXPECT_EQ(TimesOf("mediation", "LoadAd", "interstitial").size(), 0u);
  engine::LogCapture log;
  VorneSdk::ShowInterstitial();
  // No frame is needed first, since the refusal is logged within the call itself.
  EXPECT_TRUE(log.Contains("Interstitial no interstitial ready"));
}

TEST_F(AdsTest, AScreenChangeDoesNotWaitForTheAdvert) {
  StartKit(Capping(0));
  engine::Runtime::Get().RegisterScene("Next", [] { engine::GameObject::Create("NextScreen"); });
  // The request and the scene load fall in the same frame with nothing awaited between them, as
  // when a screen asks for an ad and moves on. One frame later both the new scene and the card
  // must be up.
  VorneSdk::ShowInterstitial();
  engine::SceneManager::LoadScene("Next");
  Frames(1);
  EXPECT_EQ(engine::Runtime::Get().activeScene(), "Next");
  EXPECT_TRUE(Max().FullScreenShowing());
  // The hub lives on above the new screen, and the card closes there.
  CloseFullScreen(5.1f);
  EXPECT_FALSE(Max().FullScreenShowing());
  EXPECT_NE(VorneSdk::Instance(), nullptr);
}

}  // namespace
