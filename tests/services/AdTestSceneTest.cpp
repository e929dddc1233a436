// The ad test scene: its page switching, what each advert button asks of the hub, the
// interstitial cool-down read-outs before start-up, mid-way and once over, and the sample
// analytics events with their parameters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "AdsFixture.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "services/adtest/AdTestPageAds.h"
#include "services/adtest/AdTestPageGameEvent.h"
#include "services/adtest/AdTestScene.h"
#include "services/adtest/AdTestSceneManager.h"

namespace {

using vorne::AdTestPage;
using vorne::AdTestPageAds;
using vorne::AdTestPageGameEvent;
using vorne::AdTestSceneManager;

// A page that counts how often it was switched on and off.
class CountingPage : public engine::ComponentOf<CountingPage, AdTestPage> {
 public:
  static constexpr const char* kTypeName = "CountingPage";
  int enabled = 0, disabled = 0;
  void OnEnable() override { ++enabled; }
  void OnDisable() override { ++disabled; }
};

class AdTestSceneTest : public AdsTest {
 protected:
  // The scene as the game loads it.
  static void LoadScene() {
    // The builder passed here runs when LoadNow asks for the scene by name. A failed assertion
    // leaves only this helper; the calling test runs on.
    engine::Runtime::Get().RegisterScene(vorne::kAdTestScene, [] { vorne::BuildAdTestScene(""); });
    ASSERT_TRUE(engine::Runtime::Get().LoadNow(vorne::kAdTestScene));
    Frames(1);
  }
  template <class T>
  static T* Find() {
    // Searches the roots in order and returns the first match, or null when no root holds a T.
    for (const auto& root : engine::Runtime::Get().roots())
      if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  static int ShownPages(const AdTestSceneManager& m) {
    // Counts each page's own active flag, whatever the state of its parents.
    int n = 0;
    for (const AdTestPage* p : m.Pages()) n += p->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  // The mediation and store calls recorded since `from`, as "sdk.call format".
  static std::vector<std::string> CallsSince(std::size_t from) {
    // `from` is an index into the whole record, so a test takes the record's size just before the
    // action it wants to measure. Order is kept, and the callers compare it exactly.
    std::vector<std::string> out;
    const auto& all = platform::ServiceEvents::All();
    for (std::size_t i = from; i < all.size(); ++i) {
      const auto& e = all[i];
      const std::string call = e["sdk"].get<std::string>() + "." + e["call"].get<std::string>();
      // The dot joins sdk and call, so ".On" picks out call names that begin with On. Bidding
      // entries are left out whatever their name.
      if (call.find(".On") != std::string::npos || e["sdk"] == "bidding") continue;  // the SDK's answers
      // The format is added only where the call has one: "mediation.ShowAd interstitial", but
      // plain "store.RequestReviewFlow".
      out.push_back(call + (e["args"].contains("format") ? " " + e["args"]["format"].get<std::string>() : ""));
    }
    return out;
  }
};

TEST_F(AdTestSceneTest, OnePageIsShownAndItsOwnButtonSwitchesItOffAndOnAgain) {
  engine::GameObject* root = engine::Canvas::Create("Canvas");
  auto* manager = root->AddComponent<AdTestSceneManager>();
  std::vector<CountingPage*> pages;
  // Page and button are pushed in the same turn because the presses below expect button i to show
  // page i. Both lists are full before the first frame runs.
  for (int i = 0; i < 3; ++i) {
    pages.push_back(engine::GameObject::Create("Page" + std::to_string(i), root, true)->AddComponent<CountingPage>());
    manager->_pages.push_back(pages.back());
    manager->_pageButtons.push_back(engine::GameObject::Create("Button" + std::to_string(i), root, true)->AddComponent<engine::Button>());
  }
  Frames(1);
  ASSERT_EQ(manager->CurrentPage(), pages[0]);
  EXPECT_EQ(ShownPages(*manager), 1);

  struct Press {
    int button;
    int shown;
    std::vector<int> enabled, disabled;  // counts of each page since the scene started
  };
  // The counts add up from one press to the next. Before the first press they stand at enabled {2,
  // 1, 1} and disabled {1, 1, 1}: every page has been on and then off once, and page 0 was
  // switched on again as the starting page. The first press then adds one disable to page 0 and
  // one enable to page 1.
  const Press presses[] = {
      {1, 1, {2, 2, 1}, {2, 1, 1}},  // from 0 to 1
      {1, 1, {2, 3, 1}, {2, 2, 1}},  // the shown page's own button: off and on again
      {2, 2, {2, 3, 2}, {2, 3, 1}},
      {0, 0, {3, 3, 2}, {2, 3, 2}},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.button);
    manager->_pageButtons[static_cast<std::size_t>(p.button)]->onClick.Invoke();
    EXPECT_EQ(manager->CurrentPage(), pages[static_cast<std::size_t>(p.shown)]);
    EXPECT_EQ(ShownPages(*manager), 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i]->enabled, p.enabled[i]) << "page " << i;
      EXPECT_EQ(pages[i]->disabled, p.disabled[i]) << "page " << i;
    }
  }
  manager->HideAllPages();
  EXPECT_EQ(ShownPages(*manager), 0);
}

TEST_F(AdTestSceneTest, TheBuiltSceneStartsOnTheAdvertsPage) {
  LoadScene();
  const auto* manager = Find<AdTestSceneManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Pages().size(), 2u);
  EXPECT_EQ(manager->CurrentPage(), Find<AdTestPageAds>());
  EXPECT_EQ(ShownPages(*manager), 1);
}

TEST_F(AdTestSceneTest, EachAdvertButtonAsksTheHubForItsFormat) {
  Remote remote;
  // With no capping there is no cool-down to hold back the interstitial right after start-up.
  remote.capping = 0;
  StartKit(remote);
  LoadScene();
  AdTestPageAds* page = Find<AdTestPageAds>();
  ASSERT_NE(page, nullptr);
  struct Case {
    engine::Button* button;
    std::vector<std::string> calls;
  };
  // Showing the banner hides the mrec and the other way round, so each show button expects two
  // calls. The interstitial comes last because it opens a full-screen advert, which has to be
  // closed before the rewarded one is asked for.
  const Case cases[] = {
      {page->_showBannerButton, {"mediation.ShowAdView banner", "mediation.HideAdView mrec"}},
      {page->_hideBannerButton, {"mediation.HideAdView banner"}},
      {page->_showMrecButton, {"mediation.ShowAdView mrec", "mediation.HideAdView banner"}},
      {page->_hideMrecButton, {"mediation.HideAdView mrec"}},
      {page->_appReviewButton, {"store.RequestReviewFlow"}},
      {page->_showInterstitialButton, {"mediation.ShowAd interstitial"}},
  };
  for (const Case& c : cases) {
    const std::size_t from = platform::ServiceEvents::All().size();
    c.button->onClick.Invoke();
    EXPECT_EQ(CallsSince(from), c.calls);
  }
  CloseFullScreen(6);
  // Taken after the close, so that the calls made by closing and by the next load don't count
  // towards the rewarded button.
  const std::size_t from = platform::ServiceEvents::All().size();
  page->_showRewardedButton->onClick.Invoke();
  EXPECT_EQ(CallsSince(from), std::vector<std::string>{"mediation.ShowAd rewarded"});
  // The rewarded call is the latest ShowAd, after the interstitial's, hence back().
  EXPECT_EQ(platform::ServiceEvents::Calls("mediation", "ShowAd").back()["args"]["placement"], "debug_rewarded");
}

TEST_F(AdTestSceneTest, TheCooldownReadsOutOnlyOnceTheHubIsUp) {
  // Before start-up: no hub answers, so the authored text and an empty picture stay.
  LoadScene();
  AdTestPageAds* page = Find<AdTestPageAds>();
  ASSERT_NE(page, nullptr);
  // The text is read from the scene rather than written out here, so the authored wording can
  // change without breaking the test.
  const std::string authored = page->_timerTxt->text;
  Frames(30);
  EXPECT_EQ(page->_interCooldownImage->fillAmount, 0.f);
  EXPECT_EQ(page->_timerTxt->text, authored);

  Remote remote;
  remote.capping = 30;
  StartKit(remote);  // the cool-down starts at the end of start-up
  struct Reading {
    float after;  // seconds since the cool-down started
    float fill;
    const char* label;
  };
  // The hub's last interstitial time serves as the zero point, although this test shows no
  // interstitial.
  const float start = vorne::VorneSdk::Instance()->LastInterstitialTime();
  // With a capping of 30, 12 seconds give a fill of 12 / 30 = 0.4 and 30 - 12 = 18.0 left. At 40
  // seconds the fill stays at 1 instead of growing past it. The labels are compared exactly and
  // still hold if the loop stops a frame late: 17.98 also reads "18.0".
  for (const Reading r : {Reading{12, 0.4f, "18.0"}, Reading{22.5f, 0.75f, "7.5"}, Reading{30, 1, "Ready!"}, Reading{40, 1, "Ready!"}}) {
    SCOPED_TRACE(r.label);
    while (engine::Time::time - start < r.after - 1e-3f) Frames(1);
    EXPECT_NEAR(page->_interCooldownImage->fillAmount, r.fill, 0.01f);
    EXPECT_EQ(page->_timerTxt->text, r.label);
  }
}

TEST(AdTestTimer, SecondsWithOneDecimalThenReady) {
  // Values are rounded, not cut: 12.46 gives "12.5". Any time left above zero still prints as a
  // number, so 0.04 reads "0.0", and "Ready!" starts at exactly zero.
  const std::pair<float, const char*> cases[] = {{12.5f, "12.5"}, {12.46f, "12.5"}, {45, "45.0"}, {0.04f, "0.0"}, {0, "Ready!"}, {-3, "Ready!"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(AdTestPageAds::TimerText(seconds), text) << seconds;
}

// Names, kinds and values of the sample events, over many draws.
TEST_F(AdTestSceneTest, TheSampleEventsCarryTheirParametersInRange) {
  // A zone three hours east of UTC, so the local clock is told from the UTC one.
  const char* oldTz = std::getenv("TZ");
  // Copied at once, because the setenv below may invalidate the pointer getenv returned. In the
  // POSIX form of TZ the sign counts westwards, so "KAV-3" lies three hours ahead of UTC.
  const std::string savedTz = oldTz ? oldTz : "";
  ::setenv("TZ", "KAV-3", 1);
  ::tzset();
  platform::Clock::Pin(1700000000000);
  // The fixed seed makes the 400 draws repeatable. The checks on the ends of each range depend on
  // it: another seed, or another order of draws in the page, could miss a coin amount of 1 or 99.
  engine::Random::InitState(7);

  std::set<std::string> modes, daily;
  std::set<std::int64_t> levels, coins;
  for (int i = 0; i < 400; ++i) {
    const auto started = AdTestPageGameEvent::GameStartedParameters();
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].first, "game_mode");
    EXPECT_EQ(started[1].first, "game_level");
    EXPECT_EQ(started[2].first, "is_daily_challenge");
    EXPECT_EQ(started[3].first, "start_time");
    // std::get throws if the parameter holds another kind, so these lines check the types too. The
    // daily flag travels as the text "True" or "False", not as a bool.
    modes.insert(std::get<std::string>(started[0].second));
    levels.insert(std::get<std::int64_t>(started[1].second));
    daily.insert(std::get<std::string>(started[2].second));
    // The pinned clock is in milliseconds and the parameter in seconds of local time: 1700000000 +
    // 10800 = 1700010800.
    EXPECT_DOUBLE_EQ(std::get<double>(started[3].second), 1700000000.0 + 3 * 3600);

    const auto coin = AdTestPageGameEvent::CoinGainedParameters();
    ASSERT_EQ(coin.size(), 2u);
    EXPECT_EQ(coin[0].first, "coin_amount");
    coins.insert(std::get<std::int64_t>(coin[0].second));
    EXPECT_EQ(coin[1], (platform::EventParameter{"coin_source", std::string("end_game")}));
  }
  EXPECT_EQ(modes, (std::set<std::string>{"OneCard", "ThreeCard"}));
  EXPECT_EQ(daily, (std::set<std::string>{"True", "False"}));
  EXPECT_EQ(*levels.begin(), 1);
  EXPECT_EQ(*levels.rbegin(), 9);
  // Nine different values with a lowest of 1 and a highest of 9 mean that every level came up. For
  // coins only the two ends are checked.
  EXPECT_EQ(levels.size(), 9u);
  EXPECT_EQ(*coins.begin(), 1);
  EXPECT_EQ(*coins.rbegin(), 99);

  // A seed gives the same event again.
  engine::Random::InitState(7);
  const auto first = AdTestPageGameEvent::GameStartedParameters();
  engine::Random::InitState(7);
  // The start time matches as well, because the clock is still pinned.
  EXPECT_EQ(AdTestPageGameEvent::GameStartedParameters(), first);

  // oldTz now only tells whether TZ was set; its value comes from the copy. An unset TZ is removed
  // again rather than set to empty, which would mean something else to the C library.
  if (oldTz) ::setenv("TZ", savedTz.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

TEST_F(AdTestSceneTest, TheEventButtonsSendAndLogAndTheOthersDoNothing) {
  StartKit();
  LoadScene();
  AdTestSceneManager* manager = Find<AdTestSceneManager>();
  // The scene opens on the adverts page, so the events page is switched on before its buttons are
  // pressed.
  manager->_pageButtons[1]->onClick.Invoke();
  AdTestPageGameEvent* page = Find<AdTestPageGameEvent>();
  ASSERT_NE(page, nullptr);
  Frames(1);
  struct Case {
    engine::Button* button;
    std::vector<std::string> calls;
    const char* line;  // "" for none
  };
  const Case cases[] = {
      {page->_gameStart, {"analytics.LogEvent"}, "game_started event sent"},
      {page->_coinGained, {"analytics.LogEvent"}, "coin_gained event sent"},
      {page->_gameEnd, {}, ""},
      {page->_bonusUsed, {}, ""},
      {page->_setNoAds, {"mediation.DestroyAdView banner", "mediation.DestroyAdView mrec"}, "NoAds Setting no ads => True"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a line logged by an earlier button can't satisfy or spoil
    // this one.
    engine::LogCapture log;
    const std::size_t from = platform::ServiceEvents::All().size();
    c.button->onClick.Invoke();
    EXPECT_EQ(CallsSince(from), c.calls);
    // An empty line asks for more than a missing message: the button must log nothing at all.
    if (*c.line) EXPECT_EQ(log.Count(c.line), 1u) << c.line;
    else EXPECT_TRUE(log.Lines().empty());
  }
  const auto events = platform::ServiceEvents::Calls("analytics", "LogEvent");
  // CallsSince doesn't show event names, so they are checked here. Counting from the end leaves
  // out any analytics events sent before the presses.
  EXPECT_EQ(events[events.size() - 2]["args"]["name"], "game_started");
  EXPECT_EQ(events.back()["args"]["name"], "coin_gained");
  EXPECT_TRUE(vorne::VorneSdk::HasNoAds());
}

}  // namespace
