// Banner and MREC: the show rules and their messages, the first-session refusal and the show
// at the end of the delay, a forced banner, switching adverts off before and after the views
// exist, and the exclusion of the two.
#include "AdsFixture.h"

namespace {

using vorne::VorneSdk;

// Each row runs twice, once for the banner and once for the MREC, so its expected outcome must
// hold for both. Rows that show leave the message empty, because the test then looks for the
// success line instead.
struct ShowRuleCase {
  const char* name;
  bool force;
  Remote remote;
  bool firstLaunch;
  bool noAds;
  const char* message;  // after "Banner" / "Mrec"
  bool shown;
};

// Sets just the three fields these rules depend on; the rest of the remote config keeps its
// defaults.
Remote Views(bool show, bool firstSession, float delay) {
  Remote r;
  r.showBanner = show;
  r.bannerFirstSession = firstSession;
  r.adDelayFirstSession = delay;
  return r;
}

// The bool in the parameter picks the view: false for the banner, true for the MREC.
class ShowRuleTest : public AdsTest, public ::testing::WithParamInterface<std::tuple<ShowRuleCase, bool>> {};

TEST_P(ShowRuleTest, DecidesAndSays) {
  const auto& [c, mrec] = GetParam();
  // The kit must be started before a view is asked for, since its ready step creates them.
  StartKit(c.remote, Knobs(), c.firstLaunch);
  vorne::VorneAdView* view = mrec ? VorneSdk::VorneMrec() : VorneSdk::VorneBanner();
  ASSERT_NE(view, nullptr);
  // No ads is switched on after the start because a call made before the views exist has no
  // effect. The view pointer stays usable after the destruction, which is how the rule can still
  // be asked.
  if (c.noAds) {
    VorneSdk::SetNoAds(true);
    ASSERT_TRUE(view->IsDestroyed());
  }
  // Opened after the start and the no-ads switch, so the expected line has to come from Show
  // itself.
  engine::LogCapture log;
  // The component itself: the hub refuses destroyed views before any rule.
  view->Show(c.force);
  const std::string word = mrec ? "Mrec" : "Banner";
  // The two success lines differ in case, "mrec" against "Banner", while a refusal starts with
  // "Mrec". The FirstSession row for the MREC therefore expects "Mrec  disabled for first
  // session", with both spaces.
  const std::string expected = c.shown ? (mrec ? "mrec Successfully shown" : "Banner Successfully shown") : word + c.message;
  EXPECT_TRUE(log.Contains(expected)) << expected;
  EXPECT_EQ(view->IsShown(), c.shown);
  Frames(1);
  EXPECT_EQ(Adverts()["views"].size(), c.shown ? 1u : 0u);
}

// The text says banner for the MREC too, as both views are expected to log it after their own
// word. The space that ends the first literal keeps "ads" and "that" apart once the two are
// joined.
const char* const kNoAds =
    " No ads is bought, banner won't be shown, make sure to destroy the banner on max sdk to prevent background loading of ads "
    "that will never be shown";

// Each refusal row leaves the other rules open, so just one rule can produce its message.
// ForcedPastTheSwitch does the reverse: switch off, first session refused and a 30 second delay on
// a first launch, and force still gets past them. No ads is the rule that force cannot pass.
INSTANTIATE_TEST_SUITE_P(
    Rules, ShowRuleTest,
    ::testing::Combine(
        ::testing::Values(
            ShowRuleCase{"Shown", false, Views(true, false, 0), false, false, "", true},
            ShowRuleCase{"RemoteSwitchOff", false, Views(false, true, 0), false, false, " disabled due to setting in remote config", false},
            ShowRuleCase{"FirstSession", false, Views(true, false, 0), true, false, "  disabled for first session", false},
            ShowRuleCase{"FirstSessionDelay", false, Views(true, true, 30), true, false, " Disabled because of first session delay", false},
            ShowRuleCase{"ForcedPastTheSwitch", true, Views(false, false, 30), true, false, "", true},
            ShowRuleCase{"NoAdsEvenForced", true, Views(true, true, 0), false, true, kNoAds, false}),
        ::testing::Bool()),
    [](const auto& info) {
      // Gives names such as ShownBanner and FirstSessionDelayMrec. GoogleTest needs them unique
      // and made of plain identifier characters.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Mrec" : "Banner");
    });

TEST_F(AdsTest, TheFirstSessionBannerIsRefusedAndShowsWhenTheDelayEnds) {
  // Opened before the kit starts so that lines written during start-up are kept for the checks
  // below.
  engine::LogCapture log;
  StartKit(Views(true, true, 30), Knobs(), true);
  while (engine::Time::realtimeSinceStartup < 10) Frames(1);
  VorneSdk::ShowBanner();  // the main menu's request
  EXPECT_TRUE(log.Contains("Banner Disabled because of first session delay"));
  EXPECT_FALSE(VorneSdk::VorneBanner()->IsShown());
  EXPECT_TRUE(log.Contains("Starting first session ad delay coroutine => 30"));
  while (!log.Contains("First session ad cooldown ended") && engine::Time::time < 40) Frames(1);
  // The loop above gives up at 40 s, so a delay that never ends fails the checks below instead of
  // hanging. Reaching 30 shows it did not end early.
  EXPECT_GE(engine::Time::time, 30);
  EXPECT_TRUE(log.Contains("First session ad delay ended Call event"));
  // There was no second ShowBanner call: the end of the delay shows the banner by itself.
  EXPECT_TRUE(VorneSdk::VorneBanner()->IsShown());
  Frames(1);
  EXPECT_EQ(Adverts()["views"][0]["format"], "banner");
}

TEST_F(AdsTest, ABannerForcedPastTheRemoteSwitchShows) {
  StartKit(Views(false, true, 0));
  VorneSdk::ShowBanner(true);
  EXPECT_TRUE(VorneSdk::VorneBanner()->IsShown());
  // One call to the mediation service proves that the forced show went through the hub and reached
  // the network side once.
  EXPECT_EQ(platform::ServiceEvents::Count("mediation", "ShowAdView"), 1u);
}

TEST_F(AdsTest, NoAdsBeforeTheBannerExistsKeepsAdvertsOn) {
  // The start is done by hand instead of with StartKit, because SetNoAds has to fall between
  // Initialize and the end of initialisation.
  platform::Sdk::UseStandIns(Knobs());
  engine::PlayerPrefs::SetString("install_t", "1700000000000");
  BuildHub(TestData(), {TableOf(Remote())});
  VorneSdk::Initialize();
  engine::LogCapture log;
  VorneSdk::SetNoAds(true);  // before the ready step creates the views
  // The whole list is compared: the call stops at the missing banner and never writes its "Setting
  // no ads" line.
  EXPECT_EQ(LinesWith(log, "NoAds"), (std::vector<std::string>{"NoAds CirroBanner is null please check if the plugin is initialized"}));
  ASSERT_TRUE(RunUntilInitialized());
  // The early call is not remembered. A caller that wants adverts off has to ask again once the
  // kit is initialised.
  EXPECT_FALSE(VorneSdk::HasNoAds());
  VorneSdk::ShowBanner();
  EXPECT_TRUE(VorneSdk::VorneBanner()->IsShown());
}

TEST_F(AdsTest, NoAdsAfterwardsDestroysBothViewsForTheRun) {
  StartKit();
  VorneSdk::ShowBanner();
  Frames(1);
  ASSERT_EQ(Adverts()["views"].size(), 1u);
  engine::LogCapture log;
  VorneSdk::SetNoAds(true);
  EXPECT_TRUE(log.Contains("NoAds Setting no ads => True"));
  EXPECT_TRUE(log.Contains("Banner Successfully destroyed"));
  EXPECT_TRUE(log.Contains("Mrec Successfully destroyed"));
  // Two, although just the banner was ever shown: the MREC exists from the start and is destroyed
  // with it.
  EXPECT_EQ(platform::ServiceEvents::Count("mediation", "DestroyAdView"), 2u);
  Frames(1);
  EXPECT_TRUE(Adverts()["views"].empty());
  // Force does not help here, since the hub treats a destroyed view as a missing instance.
  VorneSdk::ShowBanner(true);
  VorneSdk::ShowMrec(true);
  EXPECT_EQ(LinesWith(log, "Instance is null"), (std::vector<std::string>{"Banner Instance is null please check if the plugin is initialized",
                                                                         "Mrec Instance is null please check if the plugin is initialized"}));
  // Interstitials and rewarded videos are not switched off.
  VorneSdk::ShowRewarded("default_rewarded", nullptr);
  Frames(1);
  EXPECT_TRUE(Max().FullScreenShowing());
}

TEST_F(AdsTest, TheMrecHidesTheBannerAndTheBannerTheMrec) {
  StartKit();
  VorneSdk::ShowBanner();
  Frames(1);
  VorneSdk::ShowMrec();
  Frames(1);
  EXPECT_FALSE(VorneSdk::VorneBanner()->IsShown());
  EXPECT_TRUE(VorneSdk::VorneMrec()->IsShown());
  // This is a copy of the list, so it has to be read again after the next change.
  nlohmann::json views = Adverts()["views"];
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["format"], "mrec");
  // The banner comes back without being created anew, so giving way to the MREC only hid it.
  VorneSdk::ShowBanner();
  Frames(1);
  views = Adverts()["views"];
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["format"], "banner");
}

TEST_F(AdsTest, TheBannerIsCreatedWithItsSettings) {
  vorne::VorneSdkData d = TestData();
  d.BANNER_POSITION = vorne::AdPosition::TopCenter;
  d.BANNER_BACKGROUND_COLOR = {0.1f, 0.2f, 0.3f, 1};
  d.DISABLE_ADAPTIVE_BANNER = true;
  platform::StandInKnobs k = Knobs();
  k.mediation.tablet = true;
  engine::LogCapture log;
  StartKit(Remote(), k, false, d);
  EXPECT_TRUE(log.Contains("Banner Adaptive banner disabled"));
  EXPECT_TRUE(log.Contains("Banner Creating banner with position =>TopCenter"));
  EXPECT_TRUE(log.Contains("Creating mrec with position =>BottomCenter"));
  const auto created = platform::ServiceEvents::Calls("mediation", "CreateAdView");
  ASSERT_EQ(created.size(), 2u);
  // The MREC is created first, which puts the banner at index 1.
  EXPECT_EQ(created[1]["args"]["position"], "TopCenter");
  EXPECT_EQ(platform::ServiceEvents::Calls("mediation", "SetBannerBackgroundColor")[0]["args"]["color"],
            (nlohmann::json{0.1f, 0.2f, 0.3f, 1.f}));
  // The parameter travels as text, so the expected value is the string "false" and not a bool.
  EXPECT_EQ(platform::ServiceEvents::Calls("mediation", "SetBannerExtraParameter")[0]["args"]["value"], "false");
  VorneSdk::SetBannerPosition(vorne::AdPosition::BottomCenter);
  EXPECT_TRUE(log.Contains("Banner Position set to =>BottomCenter"));
  VorneSdk::ShowBanner();
  Frames(1);
  // A tablet's banner is 728 x 90 points.
  EXPECT_NEAR(Adverts()["views"][0]["creative"][3].get<float>(), 90 * 1.125f, 0.01);
  EXPECT_TRUE(log.Contains("Banner Revenue paid =>banner-id Test Network"));
}

}  // namespace
