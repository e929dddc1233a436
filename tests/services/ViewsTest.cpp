// Banner and MREC: the show rules and their messages, the first-session refusal and the show
// at the end of the delay, a forced banner, switching adverts off before and after the views
// exist, and the exclusion of the two.
#include "AdsFixture.h"

namespace {

using vorne::VorneSdk;

// One row of the show-rule table, run once for each of the two views. The message holds only the
// end of a refusal line and brings its own leading spaces, because the test puts the view's word
// directly in front of it. Rows that expect the view to show leave it empty, as the test then
// looks for a success line instead.
struct ShowRuleCase {
  const char* name;
  bool force;
  Remote remote;
  bool firstLaunch;
  bool noAds;
  const char* message;  // after "Banner" / "Mrec"
  bool shown;
};
// GoogleTest finds this overload by argument-dependent lookup, so a failure prints the row's name
// instead of the raw bytes of the struct.
void PrintTo(const ShowRuleCase& c, std::ostream* os) { *os << c.name; }

// Sets just the three remote values that the show rules here depend on; the rest of the Remote
// keeps its defaults.
Remote Views(bool show, bool firstSession, float delay) {
  Remote r;
  r.showBanner = show;
  r.bannerFirstSession = firstSession;
  r.adDelayFirstSession = delay;
  return r;
}

// The parameter is a tuple because Combine pairs each rule row with a bool: false runs it on the
// banner, true on the MREC.
class ShowRuleTest : public AdsTest, public ::testing::WithParamInterface<std::tuple<ShowRuleCase, bool>> {};

TEST_P(ShowRuleTest, DecidesAndSays) {
  const auto& [c, mrec] = GetParam();
  StartKit(c.remote, Knobs(), c.firstLaunch);
  // The pointer is taken before adverts are switched off, since the test goes on using the same
  // component after it has been destroyed.
  vorne::VorneAdView* view = mrec ? VorneSdk::VorneMrec() : VorneSdk::VorneBanner();
  ASSERT_NE(view, nullptr);
  if (c.noAds) {
    VorneSdk::SetNoAds(true);
    ASSERT_TRUE(view->IsDestroyed());
  }
  // Capture starts after the set-up and the destroy, so only lines from the Show call below can
  // match.
  engine::LogCapture log;
  // The component itself: the hub refuses destroyed views before any rule.
  view->Show(c.force);
  const std::string word = mrec ? "Mrec" : "Banner";
  // The success lines differ in their first letter ("mrec" but "Banner"), so they cannot be built
  // from the capitalised word that refusals start with.
  const std::string expected = c.shown ? (mrec ? "mrec Successfully shown" : "Banner Successfully shown") : word + c.message;
  EXPECT_TRUE(log.Contains(expected)) << expected;
  EXPECT_EQ(view->IsShown(), c.shown);
  Frames(1);
  EXPECT_EQ(Adverts()["views"].size(), c.shown ? 1u : 0u);
}

// Adjacent literals join into one string. The leading space separates it from the view's word.
const char* const kNoAds =
    " No ads is bought, banner won't be shown, make sure to destroy the banner on max sdk to prevent background loading of ads "
    "that will never be shown";

// Six rows times two views give twelve tests. Each refusal row is set up to reach its own rule:
// RemoteSwitchOff is not a first launch and has no delay, FirstSession has the switch on but
// first-session views disallowed, and FirstSessionDelay allows them but has 30 still to wait.
// ForcedPastTheSwitch would fail all three rules if it were not forced.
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
      // The suffix keeps names unique, for example ShownBanner and ShownMrec; GoogleTest rejects
      // duplicate parameter names.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Mrec" : "Banner");
    });

TEST_F(AdsTest, TheFirstSessionBannerIsRefusedAndShowsWhenTheDelayEnds) {
  // Opened before the start so that the line announcing the delay is caught whenever it is
  // written.
  engine::LogCapture log;
  StartKit(Views(true, true, 30), Knobs(), true);
  while (engine::Time::realtimeSinceStartup < 10) Frames(1);
  VorneSdk::ShowBanner();  // the main menu's request
  EXPECT_TRUE(log.Contains("Banner Disabled because of first session delay"));
  EXPECT_FALSE(VorneSdk::VorneBanner()->IsShown());
  EXPECT_TRUE(log.Contains("Starting first session ad delay coroutine => 30"));
  while (!log.Contains("First session ad cooldown ended") && engine::Time::time < 40) Frames(1);
  // The loop above ends on the log line or at 40. This check catches a delay that ends too early;
  // one that never ends is caught by the log check that follows.
  EXPECT_GE(engine::Time::time, 30);
  EXPECT_TRUE(log.Contains("First session ad delay ended Call event"));
  // No second request was made after the refusal, so it is the end of the delay that brings the
  // banner up.
  EXPECT_TRUE(VorneSdk::VorneBanner()->IsShown());
  Frames(1);
  EXPECT_EQ(Adverts()["views"][0]["format"], "banner");
}

// The switch is off and this is not a first launch, so force is the only thing that can let the
// banner through.
TEST_F(AdsTest, ABannerForcedPastTheRemoteSwitchShows) {
  StartKit(Views(false, true, 0));
  VorneSdk::ShowBanner(true);
  EXPECT_TRUE(VorneSdk::VorneBanner()->IsShown());
  EXPECT_EQ(platform::ServiceEvents::Count("mediation", "ShowAdView"), 1u);
}

TEST_F(AdsTest, NoAdsBeforeTheBannerExistsKeepsAdvertsOn) {
  // The hub is built by hand instead of with StartKit because the test has to act between
  // Initialize and the ready state.
  platform::Sdk::UseStandIns(Knobs());
  engine::PlayerPrefs::SetString("install_t", "1700000000000");
  BuildHub(TestData(), {TableOf(Remote())});
  VorneSdk::Initialize();
  engine::LogCapture log;
  VorneSdk::SetNoAds(true);  // before the ready step creates the views
  // Comparing the whole list also proves that no other NoAds line was written, such as the one
  // that confirms the setting.
  EXPECT_EQ(LinesWith(log, "NoAds"), (std::vector<std::string>{"NoAds CirroBanner is null please check if the plugin is initialized"}));
  ASSERT_TRUE(RunUntilInitialized());
  // The early call is dropped and not remembered, so the banner below shows as usual.
  EXPECT_FALSE(VorneSdk::HasNoAds());
  VorneSdk::ShowBanner();
  EXPECT_TRUE(VorneSdk::VorneBanner()->IsShown());
}

TEST_F(AdsTest, NoAdsAfterwardsDestroysBothViewsForTheRun) {
  StartKit();
  VorneSdk::ShowBanner();
  Frames(1);
  // Without a banner on screen first, the empty list checked after the destroy would prove
  // nothing.
  ASSERT_EQ(Adverts()["views"].size(), 1u);
  engine::LogCapture log;
  VorneSdk::SetNoAds(true);
  EXPECT_TRUE(log.Contains("NoAds Setting no ads => True"));
  EXPECT_TRUE(log.Contains("Banner Successfully destroyed"));
  EXPECT_TRUE(log.Contains("Mrec Successfully destroyed"));
  // The MREC is destroyed too, although it was never shown.
  EXPECT_EQ(platform::ServiceEvents::Count("mediation", "DestroyAdView"), 2u);
  Frames(1);
  EXPECT_TRUE(Adverts()["views"].empty());
  // Even forced requests stop at the hub with an "Instance is null" line. The list comparison
  // fixes both their order and that each appears once.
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
  // This is a copy of the state at this moment, so it has to be read again after the banner
  // returns.
  nlohmann::json views = Adverts()["views"];
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["format"], "mrec");
  VorneSdk::ShowBanner();
  Frames(1);
  views = Adverts()["views"];
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["format"], "banner");
}

struct EarlyCase {
  const char* name;
  bool hideAgain;
  bool noAds;
  std::size_t views;  // on screen once the bids have answered
};
void PrintTo(const EarlyCase& c, std::ostream* os) { *os << c.name; }

class EarlyRequestTest : public AdsTest, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(EarlyRequestTest, ABannerAskedForWhileItsBidIsOutShowsOnceCreated) {
  vorne::VorneSdkData d = TestData();
  d.AMAZON_ANDROID_BANNER_AD_UNIT_ID = "bid-banner";
  d.AMAZON_ANDROID_MREC_AD_UNIT_ID = "bid-mrec";
  platform::StandInKnobs k = Knobs();
  // The bid answers only after 1, which leaves a ready hub whose views do not exist yet; the zero
  // CreateAdView count below confirms that state.
  k.bidding.bidDelay = 1;
  StartKit(Remote(), k, false, d);
  ASSERT_EQ(platform::ServiceEvents::Count("mediation", "CreateAdView"), 0u);
  VorneSdk::ShowBanner();  // the main menu opens before the bids answer
  if (GetParam().hideAgain) VorneSdk::HideBanner();
  if (GetParam().noAds) VorneSdk::SetNoAds(true);
  // Long enough for the bid delay of 1 to pass and the views to be created.
  Seconds(1.5f);
  EXPECT_EQ(Adverts()["views"].size(), GetParam().views);
  EXPECT_EQ(VorneSdk::VorneBanner()->IsShown(), GetParam().views == 1);
  // Hiding cancels only the showing, so both views are still created. Switching adverts off at
  // this stage prevents the creation itself, unlike the same call made before the hub is ready.
  EXPECT_EQ(platform::ServiceEvents::Count("mediation", "CreateAdView"), GetParam().noAds ? 0u : 2u);
}

// PrintToStringParamName builds the test names from PrintTo, so each name must stay a plain
// identifier.
INSTANTIATE_TEST_SUITE_P(Requests, EarlyRequestTest,
                         ::testing::Values(EarlyCase{"Shown", false, false, 1}, EarlyCase{"HiddenAgain", true, false, 0},
                                           EarlyCase{"AdvertsSwitchedOff", false, true, 0}),
                         ::testing::PrintToStringParamName());

TEST_F(AdsTest, TheBannerIsCreatedWithItsSettings) {
  vorne::VorneSdkData d = TestData();
  d.BANNER_POSITION = vorne::AdPosition::TopCenter;
  d.BANNER_BACKGROUND_COLOR = {0.1f, 0.2f, 0.3f, 1};
  d.DISABLE_ADAPTIVE_BANNER = true;
  platform::StandInKnobs k = Knobs();
  // Makes the banner 90 points high; at the scale of 1.125 used below, the creative measures
  // 101.25.
  k.mediation.tablet = true;
  // The banner is created during the start, so the capture has to be open before it.
  engine::LogCapture log;
  StartKit(Remote(), k, false, d);
  EXPECT_TRUE(log.Contains("Banner Adaptive banner disabled"));
  EXPECT_TRUE(log.Contains("Banner Creating banner with position =>TopCenter"));
  EXPECT_TRUE(log.Contains("Creating mrec with position =>BottomCenter"));
  const auto created = platform::ServiceEvents::Calls("mediation", "CreateAdView");
  ASSERT_EQ(created.size(), 2u);
  // The MREC is created first, which puts the banner at index 1. The MREC keeps its BottomCenter
  // position whatever the banner's setting is.
  EXPECT_EQ(created[1]["args"]["position"], "TopCenter");
  // The f suffixes matter: JSON stores doubles, and 0.1f widened to double is not equal to 0.1.
  EXPECT_EQ(platform::ServiceEvents::Calls("mediation", "SetBannerBackgroundColor")[0]["args"]["color"],
            (nlohmann::json{0.1f, 0.2f, 0.3f, 1.f}));
  EXPECT_EQ(platform::ServiceEvents::Calls("mediation", "SetBannerExtraParameter")[0]["args"]["value"], "false");
  VorneSdk::SetBannerPosition(vorne::AdPosition::BottomCenter);
  EXPECT_TRUE(log.Contains("Banner Position set to =>BottomCenter"));
  VorneSdk::ShowBanner();
  Frames(1);
  // A tablet's banner is 728 x 90 points.
  EXPECT_NEAR(Adverts()["views"][0]["creative"][3].get<float>(), 90 * 1.125f, 0.01);
  EXPECT_TRUE(log.Contains("Banner Revenue paid =>banner-id Test Network"));
}

// A creative that expands when tapped: the banner writes its expanded and collapsed lines with
// the unit and the network; the MREC's handlers hear the same events and write nothing.
class ExpandTest : public AdsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExpandTest, ATappedCreativeExpandsThenCollapses) {
  const bool mrec = GetParam();
  platform::StandInKnobs k = Knobs();
  k.mediation.formats["banner"].expandSeconds = 3;
  k.mediation.formats["mrec"].expandSeconds = 3;
  StartKit(Remote(), k);
  if (mrec) VorneSdk::ShowMrec();
  else VorneSdk::ShowBanner();
  Frames(2);
  const nlohmann::json views = Adverts()["views"];
  ASSERT_EQ(views.size(), 1u);
  ASSERT_TRUE(views[0]["loaded"].get<bool>());
  engine::LogCapture log;
  TapRect(views[0]["creative"]);
  Frames(1);
  const char* format = mrec ? "mrec" : "banner";
  // Counts only the events of the format under test, because both views exist and report through
  // the same events.
  auto reported = [format](const char* event) {
    std::size_t n = 0;
    for (const auto& e : platform::ServiceEvents::Calls("mediation", event)) n += e["args"]["format"] == format ? 1 : 0;
    return n;
  };
  EXPECT_EQ(reported("OnAdClickedEvent"), 1u);
  EXPECT_EQ(reported("OnAdExpandedEvent"), 1u);
  EXPECT_EQ(reported("OnAdCollapsedEvent"), 0u);
  // Just past the 3 set for expandSeconds, so the collapse has happened by now but had not one
  // frame after the tap.
  Seconds(3.1f);
  EXPECT_EQ(reported("OnAdCollapsedEvent"), 1u);
  if (mrec) {
    EXPECT_TRUE(LinesWith(log, "Expanded").empty());
    EXPECT_TRUE(LinesWith(log, "Collapsed").empty());
  } else {
    EXPECT_EQ(LinesWith(log, "Banner Expanded"), (std::vector<std::string>{"Banner Expanded =>banner-id Test Network"}));
    EXPECT_EQ(LinesWith(log, "Banner Collapsed"), (std::vector<std::string>{"Banner Collapsed =>banner-id Test Network"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Views, ExpandTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Mrec" : "Banner"); });

// Requests made while the hub has not finished starting (the start-up scene went on after its
// time-out and the main menu asked for its banner): each writes its "Instance is null" line and
// the latest is made once the hub is ready, unless a hide of that view came after it.
struct KeptRequestCase {
  const char* name;
  std::vector<std::string> requests;  // "ShowBanner", "ShowBannerForced", "HideBanner", "ShowMrec", "HideMrec"
  const char* shown;                  // the view on screen once the hub is ready: "banner", "mrec" or ""
};
void PrintTo(const KeptRequestCase& c, std::ostream* os) { *os << c.name; }

class KeptRequestTest : public AdsTest, public ::testing::WithParamInterface<KeptRequestCase> {};

TEST_P(KeptRequestTest, TheLatestRequestIsMadeWhenTheHubIsReady) {
  platform::StandInKnobs k = Knobs();
  // Start-up takes at least 6, so at 5.2 the requests below still reach a hub that is not ready.
  k.mediation.initDelay = 6;
  platform::Sdk::UseStandIns(k);
  engine::PlayerPrefs::SetString("install_t", "1700000000000");  // a later launch
  Remote remote;
  remote.showBanner = false;  // so that only the forced request may show a banner
  BuildHub(TestData(), {TableOf(remote)});
  VorneSdk::Initialize();
  while (engine::Time::time < 5.2f) Frames(1);
  ASSERT_FALSE(VorneSdk::IsInitialized());
  engine::LogCapture log;
  std::size_t nulls = 0;
  for (const std::string& r : GetParam().requests) {
    if (r == "ShowBanner") VorneSdk::ShowBanner();
    else if (r == "ShowBannerForced") VorneSdk::ShowBanner(true);
    else if (r == "HideBanner") VorneSdk::HideBanner();
    else if (r == "ShowMrec") VorneSdk::ShowMrec(true);
    else if (r == "HideMrec") VorneSdk::HideMrec();
    // Counts every entry, even one that matches no branch, so a misspelt request in the table
    // fails the line count below.
    ++nulls;
  }
  EXPECT_EQ(LinesWith(log, " Instance is null please check if the plugin is initialized").size(), nulls);
  ASSERT_TRUE(RunUntilInitialized(120));
  Frames(3);
  const nlohmann::json views = Adverts()["views"];
  // Tests the first character: an empty string means no view is expected.
  if (*GetParam().shown) {
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]["format"], GetParam().shown);
    EXPECT_TRUE(views[0]["loaded"].get<bool>());
  } else {
    EXPECT_TRUE(views.empty());
  }
  EXPECT_EQ(VorneSdk::VorneBanner()->IsShown(), std::string(GetParam().shown) == "banner");
  EXPECT_EQ(VorneSdk::VorneMrec()->IsShown(), std::string(GetParam().shown) == "mrec");
  // Nothing stays kept once the hub is ready, whether the request was made, refused by the rules
  // or cancelled by a hide.
  EXPECT_TRUE((*engine::ProcessState::Show("VorneSdk"))["keptViewRequest"].is_null());
}

// Order within a row is the point. HideBanner after the forced show cancels it, while before it
// there is nothing to cancel. In ForcedAfterUnforced the later request must replace the first,
// since an unforced one would be refused by the switch.
INSTANTIATE_TEST_SUITE_P(
    Requests, KeptRequestTest,
    ::testing::Values(KeptRequestCase{"ForcedBanner", {"ShowBannerForced"}, "banner"},
                      // Not forced, the rules of the ready hub decide: "show_banner" is off here.
                      KeptRequestCase{"BannerUnderTheRemoteSwitch", {"ShowBanner"}, ""},
                      KeptRequestCase{"ForcedAfterUnforced", {"ShowBanner", "ShowBannerForced"}, "banner"},
                      KeptRequestCase{"HiddenSince", {"ShowBannerForced", "HideBanner"}, ""},
                      KeptRequestCase{"HiddenBefore", {"HideBanner", "ShowBannerForced"}, "banner"},
                      KeptRequestCase{"TheMrecSince", {"ShowBannerForced", "ShowMrec"}, "mrec"},
                      KeptRequestCase{"TheBannerSinceTheMrec", {"ShowMrec", "ShowBannerForced"}, "banner"},
                      KeptRequestCase{"AHideOfTheOtherViewKeepsIt", {"ShowBannerForced", "HideMrec"}, "banner"}),
    ::testing::PrintToStringParamName());

TEST_F(AdsTest, ARequestAfterStartUpForAMissingBannerIsNotKept) {
  vorne::VorneSdkData d = TestData();
  // With no banner unit the hub still becomes ready but has no banner, so the null line here does
  // not mean that start-up is unfinished.
  d.ANDROID_BANNER_AD_UNIT_ID.clear();
  StartKit(Remote(), Knobs(), false, d);
  engine::LogCapture log;
  VorneSdk::ShowBanner(true);
  EXPECT_TRUE(log.Contains("Banner Instance is null please check if the plugin is initialized"));
  EXPECT_FALSE(log.Contains("request kept"));
  EXPECT_TRUE((*engine::ProcessState::Show("VorneSdk"))["keptViewRequest"].is_null());
}

}  // namespace
