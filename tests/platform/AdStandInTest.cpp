// The stand-in ad-mediation SDK as a phone would show its adverts: knobs per format, fill dealt
// evenly, full-screen cards that pause the game clock and take every touch, the close button
// and the reward countdown, display failures, banner and MREC views with their impressions, and
// bid requests.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "platform/Sdk.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace {

using nlohmann::json;
using platform::AdFormat;
using platform::Sdk;
using platform::ServiceEvents;

class AdStandInTest : public ::testing::Test {
 protected:
  // Resets before a test as well as after it, so state left by a test outside this fixture cannot
  // reach these. Knobs therefore have to be set in the test body, after this has run.
  void SetUp() override { engine::ProcessState::ResetAll(); }
  void TearDown() override { engine::ProcessState::ResetAll(); }

  static void Frames(int n) {
    // The frame length is passed in, so results do not depend on how fast the machine runs.
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.f / 60.f);
  }
  // Rounds to the nearest frame, so 1.1 s is 66 frames and 10.6 s is 636, on whichever side of the
  // whole number the float product falls.
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  static platform::MediationStandIn& Max() { return static_cast<platform::MediationStandIn&>(Sdk::Mediation()); }
  // Returns a copy taken at the moment of the call. A test that runs more frames has to ask again
  // to see the new state.
  static json Adverts() { return *engine::ProcessState::Show("Adverts"); }
  // A tap at the centre of a rectangle in window pixels (origin top-left), as the driver taps.
  static void TapRect(const json& r) {
    // The rectangle is x, y, width, height, so {175, 437, 100, 100} is tapped at (225, 487). It
    // has to be an array: the close button is null while hidden, which is why tests check that it
    // is visible before they tap it.
    const float x = r[0].get<float>() + r[2].get<float>() / 2, y = r[1].get<float>() + r[3].get<float>() / 2;
    // Down and up go into separate frames, so one tap costs two frames of any countdown that is
    // running.
    engine::Input::QueuePointer(engine::PointerAction::Down, x, y);
    Frames(1);
    engine::Input::QueuePointer(engine::PointerAction::Up, x, y);
    Frames(1);
  }
  // The mediation events recorded for a unit, by name, in order.
  static std::vector<std::string> EventsOf(const std::string& unit) {
    std::vector<std::string> out;
    // Keeps only calls whose name starts with "On", which leaves the events and drops other
    // mediation calls recorded for the same unit. A record without an ad_unit_id counts as an
    // empty unit and matches no named one.
    for (const json& e : ServiceEvents::All())
      if (e["sdk"] == "mediation" && e["args"].value("ad_unit_id", "") == unit && e["call"].get<std::string>().rfind("On", 0) == 0)
        out.push_back(e["call"]);
    return out;
  }
  // Loads a full-screen unit and waits for the answer.
  static void Load(AdFormat f, const std::string& unit) {
    // The answer is not there when LoadAd returns, so one frame is run. That is enough only while
    // the format's load delay is short; the banner test, which sets 0.5 s, waits by itself.
    Max().LoadAd(f, unit);
    Frames(1);
  }
};

// Parses text only and needs no engine, so it stands outside the fixture. It covers three sources
// of a value: given in the file, missing from a format that is listed, and a format that is not
// listed at all.
TEST(AdKnobs, FormatsReadWithTheirOwnDefaults) {
  std::string problems;
  const auto k = platform::StandInKnobs::FromJson(
      R"({"mediation":{"tablet":true,"formats":{
            "interstitial":{"fill":0.5,"load_failures":3,"display_fails":true,"display_error_code":-23,"countdown":2},
            "rewarded":{"revenue":0.5,"network":"Elsewhere"},
            "banner":{"fill":"often","refresh":0}}},
          "bidding":{"bid":"failure","bid_delay":0.2,"bid_error":"timeout"}})",
      problems);
  const auto inter = k.mediation.For("interstitial");
  EXPECT_FLOAT_EQ(inter.fill, 0.5f);
  EXPECT_EQ(inter.loadFailures, 3);
  EXPECT_TRUE(inter.displayFails);
  EXPECT_EQ(inter.displayErrorCode, -23);
  EXPECT_FLOAT_EQ(inter.countdown, 2);
  EXPECT_DOUBLE_EQ(inter.revenue, 0.015);  // not given: the format's own default
  const auto rewarded = k.mediation.For("rewarded");
  EXPECT_DOUBLE_EQ(rewarded.revenue, 0.5);
  EXPECT_EQ(rewarded.network, "Elsewhere");
  EXPECT_FLOAT_EQ(rewarded.countdown, 15);
  EXPECT_FLOAT_EQ(k.mediation.For("banner").fill, 1);  // a wrong kind keeps the default
  EXPECT_FLOAT_EQ(k.mediation.For("banner").refresh, 0);
  EXPECT_FLOAT_EQ(k.mediation.For("mrec").refresh, 30);  // not in the file at all
  EXPECT_TRUE(k.mediation.tablet);
  EXPECT_EQ(k.bidding.bid, platform::Outcome::Failure);
  EXPECT_FLOAT_EQ(k.bidding.bidDelay, 0.2f);
  EXPECT_EQ(k.bidding.bidError, "timeout");
  // The message has to carry the full path of the bad value and what would be accepted. A
  // substring search leaves room for other text around it.
  EXPECT_NE(problems.find("mediation.formats.banner.fill should be true, false or a share from 0 to 1"), std::string::npos)
      << problems;
}

struct FillCase {
  const char* name;
  // Share of loads that are filled, from 0 to 1.
  float fill;
  // Loads that fail before the share begins to count.
  int loadFailures;
  std::vector<bool> fills;  // of the first loads, in order
};
// GoogleTest finds this by argument type, and PrintToStringParamName turns its output into the
// test's name. Case names must therefore be unique and made of letters, digits and underscores
// only.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public AdStandInTest, public ::testing::WithParamInterface<FillCase> {};

// Filling is expected to follow a fixed pattern, not chance: at a share of 0.25 every fourth load
// succeeds, and at 0.5 every second one, with the failures coming first.
TEST_P(FillTest, IsDealtEvenlyAfterTheFirstFailures) {
  platform::StandInKnobs k;
  // Starts from the format's own defaults, so only the values set afterwards differ from them.
  k.mediation.formats["interstitial"] = platform::AdFormatKnobs::DefaultsFor("interstitial");
  k.mediation.formats["interstitial"].fill = GetParam().fill;
  k.mediation.formats["interstitial"].loadFailures = GetParam().loadFailures;
  Sdk::UseStandIns(k);
  std::vector<bool> got;
  // Fetched after UseStandIns, so the listeners sit on the mediation that the loads below will
  // use.
  auto& events = Sdk::Mediation().Events(AdFormat::Interstitial);
  events.OnAdLoadedEvent.AddListener([&](const std::string&, const platform::AdInfo&) { got.push_back(true); });
  events.OnAdLoadFailedEvent.AddListener([&](const std::string&, const platform::ErrorInfo& e) {
    EXPECT_EQ(e.code, 204);
    EXPECT_EQ(platform::ErrorCodeName(e.code), "NoFill");
    got.push_back(false);
  });
  // One load at a time, each with its own frame, so the order of answers in got is the order of
  // the loads.
  for (std::size_t i = 0; i < GetParam().fills.size(); ++i) Load(AdFormat::Interstitial, "i");
  EXPECT_EQ(got, GetParam().fills);
}

INSTANTIATE_TEST_SUITE_P(Shares, FillTest,
                         ::testing::Values(FillCase{"Always", 1, 0, {true, true, true, true}},
                                           FillCase{"Never", 0, 0, {false, false, false, false}},
                                           FillCase{"Half", 0.5f, 0, {false, true, false, true}},
                                           FillCase{"Quarter", 0.25f, 0, {false, false, false, true, false, false, false, true}},
                                           FillCase{"TwoFailuresFirst", 1, 2, {false, false, true, true}}),
                         ::testing::PrintToStringParamName());

TEST_F(AdStandInTest, AnInterstitialPausesTheGameAndClosesOnlyAfterItsCountdown) {
  Load(AdFormat::Interstitial, "i");
  ASSERT_TRUE(Max().IsAdReady(AdFormat::Interstitial, "i"));
  // Kept to show that the game clock stands still. Exact equality can be asked for later, because
  // a time scale of 0 adds nothing to it.
  const double before = engine::Time::timeAsDouble;
  Max().ShowAd(AdFormat::Interstitial, "i", "", "");
  // Drawn and paused at once; the events come on the next frame, displayed before revenue.
  EXPECT_TRUE(Max().FullScreenShowing());
  EXPECT_FALSE(Max().IsAdReady(AdFormat::Interstitial, "i"));
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_TRUE(EventsOf("i") == std::vector<std::string>{"OnAdLoadedEvent"});
  Frames(1);
  EXPECT_EQ(EventsOf("i"), (std::vector<std::string>{"OnAdLoadedEvent", "OnAdDisplayedEvent", "OnAdRevenuePaidEvent"}));

  json card = Adverts()["fullScreen"];
  EXPECT_EQ(card["format"], "interstitial");
  EXPECT_FLOAT_EQ(card["countdown"].get<float>(), 5);
  EXPECT_FALSE(card["closeVisible"].get<bool>());
  EXPECT_TRUE(card["closeButton"].is_null());
  // With the frame already run this makes 241 frames, about 4.02 s of the 5, so about 0.98 s is
  // left. The tolerance of 0.05 s is three frames.
  Seconds(4);
  EXPECT_FALSE(Adverts()["fullScreen"]["closeVisible"].get<bool>());
  EXPECT_NEAR(Adverts()["fullScreen"]["secondsLeft"].get<float>(), 1, 0.05);
  // 66 more frames bring the total to 307, about 5.12 s, just past the countdown.
  Seconds(1.1f);
  card = Adverts()["fullScreen"];
  ASSERT_TRUE(card["closeVisible"].get<bool>());
  // Five seconds and more have passed, none of them on the game clock.
  EXPECT_EQ(engine::Time::timeAsDouble, before);

  // The rectangle comes from the snapshot taken once the button was visible; the earlier one held
  // null. By the end of the tap the card is gone and the time scale restored, while the hidden
  // event is looked for one frame later.
  TapRect(card["closeButton"]);
  EXPECT_FALSE(Max().FullScreenShowing());
  EXPECT_TRUE(Adverts()["fullScreen"].is_null());
  EXPECT_EQ(engine::Time::timeScale, 1);
  Frames(1);
  EXPECT_EQ(EventsOf("i").back(), "OnAdHiddenEvent");
  EXPECT_GT(engine::Time::timeAsDouble, before);
}

struct RewardCase {
  const char* name;
  float watched;  // seconds before the close button is tapped
  bool rewarded;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardTest : public AdStandInTest, public ::testing::WithParamInterface<RewardCase> {};

// Unlike the interstitial, the close button does not wait for the countdown, so closing early is
// possible and must cost the reward. With a countdown of 3 s, the early case closes after about
// 2.55 s, counting the first frame and the tap, and the other after about 3.25 s.
TEST_P(RewardTest, TheRewardComesOnlyAtTheEndOfTheCountdown) {
  platform::StandInKnobs k;
  k.mediation.formats["rewarded"] = platform::AdFormatKnobs::DefaultsFor("rewarded");
  k.mediation.formats["rewarded"].countdown = 3;
  Sdk::UseStandIns(k);
  Load(AdFormat::Rewarded, "r");
  Max().ShowAd(AdFormat::Rewarded, "r", "default_rewarded", "");
  Frames(1);
  // The close button is there from the start.
  ASSERT_TRUE(Adverts()["fullScreen"]["closeVisible"].get<bool>());
  Seconds(GetParam().watched);
  TapRect(Adverts()["fullScreen"]["closeButton"]);
  Frames(1);
  std::vector<std::string> expected = {"OnAdLoadedEvent", "OnAdDisplayedEvent", "OnAdRevenuePaidEvent"};
  // The reward is expected before the hidden event, never after it.
  if (GetParam().rewarded) expected.push_back("OnAdReceivedRewardEvent");
  expected.push_back("OnAdHiddenEvent");
  EXPECT_EQ(EventsOf("r"), expected);
  // The hidden event also states whether the reward was given, and this must agree with the event
  // list.
  EXPECT_EQ(ServiceEvents::Calls("mediation", "OnAdHiddenEvent").back()["args"]["reward_granted"], GetParam().rewarded);
}

INSTANTIATE_TEST_SUITE_P(Views, RewardTest,
                         ::testing::Values(RewardCase{"ClosedEarly", 2.5f, false}, RewardCase{"WatchedToTheEnd", 3.2f, true}),
                         ::testing::PrintToStringParamName());

struct DisplayFailureCase {
  const char* name;
  bool loaded;
  bool knobFails;
  // A rewarded advert is put up first and still covers the screen when the interstitial is asked
  // for.
  bool alreadyShowing;
  int code;
};
void PrintTo(const DisplayFailureCase& c, std::ostream* os) { *os << c.name; }

class DisplayFailureTest : public AdStandInTest, public ::testing::WithParamInterface<DisplayFailureCase> {};

TEST_P(DisplayFailureTest, IsReportedOnTheNextFrameAndShowsNothing) {
  platform::StandInKnobs k;
  k.mediation.formats["interstitial"] = platform::AdFormatKnobs::DefaultsFor("interstitial");
  k.mediation.formats["interstitial"].displayFails = GetParam().knobFails;
  Sdk::UseStandIns(k);
  if (GetParam().alreadyShowing) {
    Load(AdFormat::Rewarded, "r");
    Max().ShowAd(AdFormat::Rewarded, "r", "", "");
  }
  // In the case where another advert is up, the frame run here also delivers that advert's
  // displayed event. The single event counted at the end is this one and does not come from the
  // failed show.
  if (GetParam().loaded) Load(AdFormat::Interstitial, "i");
  // This is 0 when the rewarded card has already paused the clock. The later comparison therefore
  // checks both that a failed show does not pause the game and that it does not resume a paused
  // one.
  const float scale = engine::Time::timeScale;
  // Empty until the listener runs, which tells "not reported yet" apart from any code.
  std::optional<int> code;
  Sdk::Mediation().Events(AdFormat::Interstitial).OnAdDisplayFailedEvent.AddListener(
      [&](const std::string&, const platform::ErrorInfo& e, const platform::AdInfo&) { code = e.code; });
  Max().ShowAd(AdFormat::Interstitial, "i", "", "");
  EXPECT_FALSE(code);
  Frames(1);
  EXPECT_EQ(code, GetParam().code);
  EXPECT_EQ(engine::Time::timeScale, scale);
  EXPECT_EQ(Adverts()["fullScreen"].is_null(), !GetParam().alreadyShowing);
  EXPECT_EQ(ServiceEvents::Count("mediation", "OnAdDisplayedEvent"), GetParam().alreadyShowing ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DisplayFailureTest,
    ::testing::Values(DisplayFailureCase{"NothingLoaded", false, false, false, platform::kErrorFullscreenAdNotReady},
                      DisplayFailureCase{"TheKnobSaysSo", true, true, false, -4205},
                      DisplayFailureCase{"AnotherIsUp", true, false, true, platform::kErrorFullscreenAdAlreadyShowing}),
    ::testing::PrintToStringParamName());

TEST_F(AdStandInTest, WhileACardIsUpNoTouchReachesTheGameBelow) {
  // A button of the game's own, where the advert's card will be.
  engine::GameObject* canvas = engine::Canvas::Create("Canvas", 100);
  engine::GameObject* b = engine::GameObject::Create("Button", canvas, true);
  b->rectTransform()->anchoredPosition = {0, 0};
  b->rectTransform()->sizeDelta = {300, 300};
  b->AddComponent<engine::Image>();
  auto* button = b->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  const json centre = {225 - 50, 487 - 50, 100, 100};
  // Taps once before the advert exists, to prove that this point really hits the button. Without
  // it, an unchanged count later would prove nothing.
  TapRect(centre);
  ASSERT_EQ(clicks, 1);

  Load(AdFormat::Interstitial, "i");
  Max().ShowAd(AdFormat::Interstitial, "i", "", "");
  Frames(1);
  // At 1.125 pixels per unit the 300-unit button spans x from about 56 to 394, so x = 40 lies
  // outside it. What the pointer is found over is then the advert and not the button. The touch is
  // held for a frame so that the question is asked while it is down.
  engine::Input::QueuePointer(engine::PointerAction::Down, 40, 600);
  Frames(1);
  EXPECT_TRUE(engine::EventSystem::IsPointerOverCanvas());  // what the board asks before it picks a block
  engine::Input::QueuePointer(engine::PointerAction::Up, 40, 600);
  Frames(1);
  TapRect(centre);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ServiceEvents::Count("mediation", "OnAdClickedEvent"), 1u);  // the card took that tap
}

TEST_F(AdStandInTest, TheCardOutlivesAScreenChangeAskedForInTheSameFrame) {
  engine::Runtime::Get().RegisterScene("Next", [] { engine::GameObject::Create("NextScreen"); });
  Load(AdFormat::Interstitial, "i");
  Max().ShowAd(AdFormat::Interstitial, "i", "", "");
  // Asked for before any frame has run since the show, so the next frame has both the scene change
  // and the advert's events to deal with.
  engine::SceneManager::LoadScene("Next");
  Frames(1);
  EXPECT_EQ(engine::Runtime::Get().activeScene(), "Next");
  EXPECT_NE(engine::Runtime::Get().FindByPath("NextScreen"), nullptr);
  EXPECT_EQ(Adverts()["fullScreen"]["format"], "interstitial");
  EXPECT_NE(engine::Runtime::Get().FindByPath("StandInAds/FullScreen"), nullptr);
}

TEST_F(AdStandInTest, TheCloseButtonStaysInsideTheSafeArea) {
  // The safe area is measured from the bottom: it starts at 40 and is 875 high, so it ends at 915
  // and leaves 60 pixels at the top. The button's rectangle is measured from the top, hence the
  // check that its y is at least 60.
  engine::Screen::SetSafeArea({0, 40, 450, 975 - 40 - 60});  // a notch of 60 pixels at the top
  Load(AdFormat::Rewarded, "r");
  Max().ShowAd(AdFormat::Rewarded, "r", "", "");
  Frames(1);
  const json r = Adverts()["fullScreen"]["closeButton"];
  EXPECT_GE(r[1].get<float>(), 60);
  EXPECT_LE(r[0].get<float>() + r[2].get<float>(), 450);
  EXPECT_GE(r[2].get<float>(), 44);  // a finger's width
  engine::Screen::ClearSafeArea();
}

struct ViewPlaceCase {
  const char* name;
  AdFormat format;
  platform::AdViewPosition position;
  bool tablet;
  // A banner of 320 x 50 units becomes 360 x 56.25 pixels; centred at the bottom, x is (450 - 360)
  // / 2 = 45 and y is 975 - 56.25 = 918.75. The tablet banner of 728 units is 819 pixels, wider
  // than the screen, so its x is negative: (450 - 819) / 2 = -184.5.
  std::vector<float> rect;  // window pixels, origin top-left, on a 450 x 975 screen
};
void PrintTo(const ViewPlaceCase& c, std::ostream* os) { *os << c.name; }

class ViewPlaceTest : public AdStandInTest, public ::testing::WithParamInterface<ViewPlaceCase> {};

TEST_P(ViewPlaceTest, SitsAtItsPositionWithItsSize) {
  platform::StandInKnobs k;
  k.mediation.tablet = GetParam().tablet;
  Sdk::UseStandIns(k);
  Max().CreateAdView(GetParam().format, "v", GetParam().position);
  Max().ShowAdView(GetParam().format, "v");
  Frames(1);
  const json views = Adverts()["views"];
  // Stops the test here if the view is missing, since the next line indexes the first entry.
  ASSERT_EQ(views.size(), 1u);
  const json creative = views[0]["creative"];
  ASSERT_TRUE(creative.is_array());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(creative[i].get<float>(), GetParam().rect[static_cast<std::size_t>(i)], 0.01) << i;
}

// 1.125 pixels per canvas unit on a 450-pixel-wide screen.
INSTANTIATE_TEST_SUITE_P(
    Places, ViewPlaceTest,
    ::testing::Values(
        ViewPlaceCase{"BannerBottom", AdFormat::Banner, platform::AdViewPosition::BottomCenter, false, {45, 918.75f, 360, 56.25f}},
        ViewPlaceCase{"BannerTop", AdFormat::Banner, platform::AdViewPosition::TopCenter, false, {45, 0, 360, 56.25f}},
        ViewPlaceCase{"BannerTopLeft", AdFormat::Banner, platform::AdViewPosition::TopLeft, false, {0, 0, 360, 56.25f}},
        ViewPlaceCase{"TabletBanner", AdFormat::Banner, platform::AdViewPosition::BottomCenter, true, {-184.5f, 873.75f, 819, 101.25f}},
        ViewPlaceCase{"MrecBottom", AdFormat::Mrec, platform::AdViewPosition::BottomCenter, false, {56.25f, 693.75f, 337.5f, 281.25f}},
        ViewPlaceCase{"MrecCentered", AdFormat::Mrec, platform::AdViewPosition::Centered, false, {56.25f, 346.875f, 337.5f, 281.25f}},
        ViewPlaceCase{"MrecTopRight", AdFormat::Mrec, platform::AdViewPosition::TopRight, false, {112.5f, 0, 337.5f, 281.25f}}),
    ::testing::PrintToStringParamName());

// Revenue belongs to a loaded creative that has been seen, not to a load or a call to show. The
// steps separate these: load while hidden, show, hide and show again, refresh while shown, then
// stop refreshing.
TEST_F(AdStandInTest, AViewEarnsOnceForEveryLoadThatIsSeen) {
  platform::StandInKnobs k;
  k.mediation.formats["banner"] = platform::AdFormatKnobs::DefaultsFor("banner");
  k.mediation.formats["banner"].refresh = 10;
  k.mediation.formats["banner"].loadDelay = 0.5f;
  Sdk::UseStandIns(k);
  // Creating the view also starts its first load; no separate call is made for it.
  Max().CreateAdView(AdFormat::Banner, "b", platform::AdViewPosition::BottomCenter);
  Max().SetBannerBackgroundColor("b", {0.1f, 0.2f, 0.3f, 1});
  Seconds(1);
  // Loaded while hidden: nothing seen, nothing earned.
  EXPECT_EQ(EventsOf("b"), (std::vector<std::string>{"OnAdLoadedEvent"}));
  EXPECT_TRUE(Adverts()["views"].empty());
  Max().ShowAdView(AdFormat::Banner, "b");
  Frames(1);
  EXPECT_EQ(EventsOf("b"), (std::vector<std::string>{"OnAdLoadedEvent", "OnAdRevenuePaidEvent"}));
  EXPECT_DOUBLE_EQ(ServiceEvents::Calls("mediation", "OnAdRevenuePaidEvent")[0]["args"]["revenue"].get<double>(), 0.0012);
  Max().HideAdView(AdFormat::Banner, "b");
  Max().ShowAdView(AdFormat::Banner, "b");
  Frames(1);
  EXPECT_EQ(ServiceEvents::Count("mediation", "OnAdRevenuePaidEvent"), 1u);  // the same creative again
  // Each refresh while shown is a new load and a new impression.
  Seconds(10.6f);
  // The 10.6 s hold one refresh interval of 10 s plus the load delay of 0.5 s, with no room for a
  // second refresh, so exactly one more pair of events is expected.
  EXPECT_EQ(EventsOf("b"), (std::vector<std::string>{"OnAdLoadedEvent", "OnAdRevenuePaidEvent", "OnAdLoadedEvent",
                                                     "OnAdRevenuePaidEvent"}));
  Max().StopAdViewAutoRefresh(AdFormat::Banner, "b");
  // Long enough for two more refreshes if they were still running; the count of loads has to stay
  // at 2.
  Seconds(21);
  EXPECT_EQ(ServiceEvents::Count("mediation", "OnAdLoadedEvent"), 2u);
  TapRect(Adverts()["views"][0]["creative"]);
  Frames(1);
  EXPECT_EQ(EventsOf("b").back(), "OnAdClickedEvent");
  Max().DestroyAdView(AdFormat::Banner, "b");
  EXPECT_TRUE(Adverts()["views"].empty());
}

struct BidCase {
  const char* name;
  platform::Outcome outcome;
  bool dispose;
  const char* answer;  // "response", "error" or ""
};
void PrintTo(const BidCase& c, std::ostream* os) { *os << c.name; }

class BidTest : public AdStandInTest, public ::testing::WithParamInterface<BidCase> {};

TEST_P(BidTest, AnswersOnceUnlessDisposed) {
  platform::StandInKnobs k;
  k.bidding.bid = GetParam().outcome;
  k.bidding.bidError = "no bid today";
  Sdk::UseStandIns(k);
  auto request = Sdk::Bidding().CreateBidRequest(platform::BidKind::Video, 320, 480, "slot");
  std::string answer;
  request->SetListeners([&](const platform::BidResponse& r) { answer = "response " + r.slotId + " " + r.kind; },
                        [&](const platform::BidError& e) { answer = "error " + e.message; });
  request->LoadAd();
  // Disposed after the load was asked for but before any frame has run, so the answer is still
  // pending and must be dropped.
  if (GetParam().dispose) request->Dispose();
  // Nothing may be answered inside LoadAd itself; callers can rely on the answer coming in a later
  // frame.
  EXPECT_EQ(answer, "");
  Frames(2);
  const std::string expected = GetParam().answer;
  // An empty expectation stands for no answer at all, which both the Never and the Disposed cases
  // use.
  EXPECT_EQ(answer, expected == "response" ? "response slot video" : (expected == "error" ? "error no bid today" : ""));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BidTest,
                         ::testing::Values(BidCase{"Success", platform::Outcome::Success, false, "response"},
                                           BidCase{"Failure", platform::Outcome::Failure, false, "error"},
                                           BidCase{"Never", platform::Outcome::Never, false, ""},
                                           BidCase{"Disposed", platform::Outcome::Success, true, ""}),
                         ::testing::PrintToStringParamName());

}  // namespace
