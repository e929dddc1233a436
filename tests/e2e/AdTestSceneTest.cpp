// The ad test scene on the real binary, opened with --scene AdTestScene and used as a tester
// would: by tapping its buttons where they are drawn. The advert buttons bring up the stand-in
// cards, the event buttons send their events with their parameters, the review button shows
// the store's rating sheet, and the back button leaves for the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"

using nlohmann::json;

namespace {

// The game looks up objects by these paths, so renaming or moving one in the scene breaks the
// tests at the lookup. The two page paths are built from kRoot, which has to be defined above them
// because constants in one source file are initialised in order.
const std::string kRoot = "Canvas/Scaled/SafeArea";
const std::string kAds = kRoot + "/Pages/PageAds";
const std::string kEvents = kRoot + "/Pages/PageGameEvent";

// Each test launches its own game process through Start and holds it in a local, then drives it
// with JSON commands: Press and TapRect act, Step lets frames pass, and Hub, Adverts, Sheet and
// Events read back what happened. Those readers return copies, so the state has to be asked for
// again after every step.
class AdTestSceneEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("adtest");
    // With KAVO_SCREENSHOT_DIR set, the pictures land outside the temporary directory and outlive
    // the test; otherwise TearDown deletes them along with it.
    const char* keep = std::getenv("KAVO_SCREENSHOT_DIR");
    shots_ = keep ? keep : dir_;
    std::filesystem::create_directories(shots_);
  }
  // The test body's local game has been destroyed by the time this runs, so its directory is no
  // longer needed.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The shipped knobs with no cool-down and interstitials allowed at once on a first launch, so the
  // buttons show their adverts as soon as they are loaded.
  std::unique_ptr<GameProcess> Start(const std::string& size = "450x975") {
    std::ifstream in(std::string(KAVO_ASSET_DIR) + "/config/services.json");
    std::stringstream text;
    text << in.rdbuf();
    json knobs = json::parse(text.str());
    // A merge patch replaces only the keys it names and descends into nested objects, so every
    // other shipped knob keeps its value. The remote values are written as strings, even the
    // numbers and the flag.
    knobs.merge_patch({{"remote_config", {{"values", {{"capping", "0"}, {"interstitial_first_session", "true"}, {"ad_delay_first_session", "0"}}}}}});
    const std::string path = dir_ + "/knobs.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game is launched to read it.
    std::ofstream(path) << knobs.dump();
    auto game = std::make_unique<GameProcess>(std::vector<std::string>{"--scene", "AdTestScene", "--services", path, "--size", size});
    // Polls every 10 frames and gives up after 600, so a hub that never initialises ends in a
    // failed expectation instead of a hang.
    for (int f = 0; f < 600 && !Hub(*game)["isInitialized"].get<bool>(); f += 10) Step(*game, 10);
    // EXPECT is used because the fatal ASSERT macros return without a value, which a function
    // returning a pointer can't do.
    EXPECT_TRUE(Hub(*game)["isInitialized"].get<bool>());
    Step(*game, 120);  // the remote values and the first loads
    return game;
  }
  static json Hub(GameProcess& g) { return g.Send({{"cmd", "state"}, {"name", "VorneSdk"}})["value"]; }
  // The fullScreen entry is an object while a card is up and null once it has closed; the tests
  // rely on both.
  static json Adverts(GameProcess& g) { return g.Send({{"cmd", "state"}, {"name", "Adverts"}})["value"]; }
  static json Sheet(GameProcess& g) { return g.Send({{"cmd", "state"}, {"name", "StoreReview"}})["value"]["sheet"]; }
  static void Step(GameProcess& g, int frames) { g.Send({{"cmd", "step"}, {"frames", frames}}); }
  // A rectangle is x, y, width, height, and the tap goes to its middle: [100, 40, 50, 20] is
  // tapped at 125, 50.
  static void TapRect(GameProcess& g, const json& r) {
    // A failed ASSERT leaves only this helper; the calling test carries on to its own checks.
    ASSERT_TRUE(r.is_array()) << r.dump();
    g.Send({{"cmd", "tap"}, {"x", r[0].get<double>() + r[2].get<double>() / 2}, {"y", r[1].get<double>() + r[3].get<double>() / 2}});
  }
  // Taps the middle of an object where it is drawn.
  static void Press(GameProcess& g, const std::string& path) {
    const json found = g.Send({{"cmd", "find"}, {"path", path}});
    ASSERT_TRUE(found.value("found", false)) << path;
    TapRect(g, found["rect"]);
    // Lets the game handle the tap before the caller reads any state.
    Step(g, 2);
  }
  void Shot(GameProcess& g, const std::string& name) {
    // A reply without an ok field counts as a failure, since value() falls back to false.
    EXPECT_TRUE(g.Send({{"cmd", "screenshot"}, {"file", shots_ + "/" + name + ".png"}}).value("ok", false));
  }
  // This run's recorded calls of that SDK and name.
  static std::vector<json> Events(GameProcess& g, const std::string& sdk, const std::string& call) {
    std::vector<json> out;
    // Counting from 0 returns everything since launch, so totals grow over a test. The reply is
    // held in a named variable because looping directly over a member of the temporary would leave
    // the loop with a dangling reference.
    const json reply = g.Send({{"cmd", "events"}, {"since", 0}});
    for (const auto& e : reply["events"])
      if (e["sdk"] == sdk && e["call"] == call) out.push_back(e);
    return out;
  }

  std::string dir_, shots_;
};

TEST_F(AdTestSceneEndToEnd, TheInterstitialAndRewardedButtonsShowTheirCards) {
  auto game = Start();
  Press(*game, kAds + "/FullScreen/ShowInterstitial");
  json card = Adverts(*game)["fullScreen"];
  // This has to stop the test when no card came up: the loop below reads countdownDone as a bool,
  // and converting a null throws.
  ASSERT_TRUE(card.is_object());
  EXPECT_EQ(card["format"], "interstitial");
  Shot(*game, "adtest_interstitial");
  for (int f = 0; f < 600 && !Adverts(*game)["fullScreen"]["countdownDone"].get<bool>(); f += 30) Step(*game, 30);
  // The card is read afresh here, because the copy above dates from before the countdown.
  TapRect(*game, Adverts(*game)["fullScreen"]["closeButton"]);
  Step(*game, 3);
  EXPECT_TRUE(Adverts(*game)["fullScreen"].is_null());

  Step(*game, 120);  // the next rewarded video was loaded long ago; let the scene settle
  Press(*game, kAds + "/FullScreen/ShowRewarded");
  card = Adverts(*game)["fullScreen"];
  ASSERT_TRUE(card.is_object());
  EXPECT_EQ(card["format"], "rewarded");
  EXPECT_EQ(card["placement"], "debug_rewarded");
  // Unlike the interstitial, the rewarded card is closed straight away, without waiting for a
  // countdown.
  TapRect(*game, card["closeButton"]);
  Step(*game, 3);
  EXPECT_TRUE(Adverts(*game)["fullScreen"].is_null());
  EXPECT_EQ(game->Send({{"cmd", "scene"}})["scene"], "AdTestScene");
}

TEST_F(AdTestSceneEndToEnd, TheEventButtonsSendTheirEventsWithTheirParameters) {
  auto game = Start();
  Press(*game, kRoot + "/PageButtons/PageButton1");
  // Switching to the second page must deactivate the first one, not merely draw over it.
  EXPECT_FALSE(game->Send({{"cmd", "find"}, {"path", kAds}})["active"].get<bool>());
  Press(*game, kEvents + "/Analytics/GameStarted");
  Press(*game, kEvents + "/Analytics/CoinGained");
  Press(*game, kEvents + "/Analytics/GameEnd");

  const auto sent = Events(*game, "analytics", "LogEvent");
  std::vector<json> samples;
  // Advert impressions go through the same LogEvent call and would shift the indices used below.
  for (const auto& e : sent)
    if (e["args"]["name"] != "ad_impression") samples.push_back(e["args"]);
  // Three buttons were pressed but two events are expected: GameEnd adds no LogEvent of its own.
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0]["name"], "game_started");
  // The order is checked through a separate list because a json object sorts its keys by name, so
  // parameters alone can't show the order they were sent in.
  EXPECT_EQ(samples[0]["order"], (json{"game_mode", "game_level", "is_daily_challenge", "start_time"}));
  const json& p = samples[0]["parameters"];
  EXPECT_TRUE(p["game_mode"] == "OneCard" || p["game_mode"] == "ThreeCard") << p.dump();
  ASSERT_TRUE(p["game_level"].is_number_integer());
  EXPECT_GE(p["game_level"].get<int>(), 1);
  EXPECT_LE(p["game_level"].get<int>(), 9);
  EXPECT_TRUE(p["is_daily_challenge"] == "True" || p["is_daily_challenge"] == "False") << p.dump();
  // The type matters as well as the value: a whole number written without a fraction would parse
  // as an integer and fail.
  EXPECT_TRUE(p["start_time"].is_number_float());
  EXPECT_GT(p["start_time"].get<double>(), 1.6e9);

  EXPECT_EQ(samples[1]["name"], "coin_gained");
  ASSERT_TRUE(samples[1]["parameters"]["coin_amount"].is_number_integer());
  EXPECT_GE(samples[1]["parameters"]["coin_amount"].get<int>(), 1);
  EXPECT_LE(samples[1]["parameters"]["coin_amount"].get<int>(), 99);
  EXPECT_EQ(samples[1]["parameters"]["coin_source"], "end_game");
}

TEST_F(AdTestSceneEndToEnd, TheReviewButtonShowsTheRatingSheetAndNotNowClosesIt) {
  auto game = Start();
  Press(*game, kAds + "/Store/AppReview");
  Step(*game, 30);  // the store prepares its request
  json sheet = Sheet(*game);
  ASSERT_TRUE(sheet.is_object());
  EXPECT_EQ(sheet["appName"], "Kavo Puzzle");
  // Stars are indexed from 0, so index 4 is the fifth star and gives the rating 5 checked below.
  TapRect(*game, sheet["stars"][4]);
  Step(*game, 2);
  EXPECT_EQ(Sheet(*game)["rating"], 5);
  Shot(*game, "adtest_rating_sheet");

  // The sheet takes every touch: the page's buttons under it do nothing, and a tap outside the
  // card dismisses it, as on a phone.
  const std::size_t logged = game->Send({{"cmd", "log"}, {"since", 0}})["next"].get<std::size_t>();
  Press(*game, kAds + "/Views/ShowBanner");
  EXPECT_TRUE(Sheet(*game).is_null());
  auto bannerLines = [&game](std::size_t since) {
    const json lines = game->Send({{"cmd", "log"}, {"since", since}})["lines"];
    return std::count_if(lines.begin(), lines.end(), [](const json& l) { return l.get<std::string>().find("Banner") != std::string::npos; });
  };
  // Zero lines shows that the tap which dismissed the sheet did not also reach the banner button.
  EXPECT_EQ(bannerLines(logged), 0);
  Press(*game, kAds + "/Views/ShowBanner");  // with the sheet gone the button answers
  EXPECT_GT(bannerLines(logged), 0);

  Press(*game, kAds + "/Store/AppReview");
  Step(*game, 30);
  sheet = Sheet(*game);
  ASSERT_TRUE(sheet.is_object());
  TapRect(*game, sheet["notNow"]);
  Step(*game, 3);
  EXPECT_TRUE(Sheet(*game).is_null());
  const auto answers = Events(*game, "store", "ReviewSheetAnswered");
  // The first answer comes from the tap outside the card and the second from the notNow button, so
  // index 1 is the one just given.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1]["args"]["answer"], "dismissed");
  const auto ends = Events(*game, "store", "LaunchReviewFlowCompleted");
  ASSERT_EQ(ends.size(), 2u);
  // Declining to rate still completes the review flow without an error.
  EXPECT_EQ(ends[1]["args"]["error"], "NoError");
  EXPECT_EQ(Events(*game, "store", "RequestReviewFlow").size(), 2u);  // each prompt prepared its own request
}

TEST_F(AdTestSceneEndToEnd, TheBackButtonLeavesForTheMainMenu) {
  auto game = Start();
  Press(*game, kRoot + "/Back");
  Step(*game, 5);
  EXPECT_EQ(game->Send({{"cmd", "scene"}})["scene"], "MainMenu");
}

// Escape is the back button, but not through what lies over the scene: a full-screen advert
// keeps it, and the rating sheet takes it for itself.
TEST_F(AdTestSceneEndToEnd, EscapeLeavesLikeTheBackButtonUnlessSomethingLiesOverIt) {
  auto game = Start();
  Press(*game, kAds + "/FullScreen/ShowInterstitial");
  ASSERT_TRUE(Adverts(*game)["fullScreen"].is_object());
  game->Send({{"cmd", "key"}, {"key", "Escape"}});
  Step(*game, 5);
  // The same five frames are enough for Escape to reach the main menu at the end of this test, so
  // a wrongly accepted key would show here.
  EXPECT_EQ(game->Send({{"cmd", "scene"}})["scene"], "AdTestScene");
  for (int f = 0; f < 600 && !Adverts(*game)["fullScreen"]["countdownDone"].get<bool>(); f += 30) Step(*game, 30);
  TapRect(*game, Adverts(*game)["fullScreen"]["closeButton"]);
  Step(*game, 3);

  Press(*game, kAds + "/Store/AppReview");
  Step(*game, 30);
  ASSERT_TRUE(Sheet(*game).is_object());
  game->Send({{"cmd", "key"}, {"key", "Escape"}});
  Step(*game, 5);
  EXPECT_TRUE(Sheet(*game).is_null());
  // One Escape closes the sheet and nothing more; leaving the scene takes a second press.
  EXPECT_EQ(game->Send({{"cmd", "scene"}})["scene"], "AdTestScene");

  game->Send({{"cmd", "key"}, {"key", "Escape"}});
  Step(*game, 5);
  EXPECT_EQ(game->Send({{"cmd", "scene"}})["scene"], "MainMenu");
}

// Every button of both pages, and the sheet's stars and buttons, lie on screen, apart from one
// another, at the phone's size and a tablet's.
TEST_F(AdTestSceneEndToEnd, AtPhoneAndTabletSizesEveryControlIsOnScreenAndApart) {
  struct Size {
    const char* size;
    double w, h;
  };
  const std::vector<std::string> ads = {"Views/ShowBanner", "Views/HideBanner", "Views/ShowMrec", "Views/HideMrec",
                                        "FullScreen/ShowInterstitial", "FullScreen/ShowRewarded", "FullScreen/Cooldown", "Store/AppReview"};
  const std::vector<std::string> events = {"Analytics/GameStarted", "Analytics/GameEnd", "Analytics/BonusUsed", "Analytics/CoinGained",
                                           "NoAds/SetNoAds"};
  // Allows half a unit of rounding at the right and bottom edges but none at the left and top: at
  // width 450, a right edge of 450.4 passes and 450.6 fails.
  auto inside = [](const json& r, double w, double h) {
    return r[0].get<double>() >= 0 && r[1].get<double>() >= 0 && r[0].get<double>() + r[2].get<double>() <= w + 0.5 &&
           r[1].get<double>() + r[3].get<double>() <= h + 0.5;
  };
  // Compares every pair once. The comparisons are strict, so rectangles that only touch count as
  // apart: one spanning x 0 to 50 and another 50 to 100 do not overlap.
  auto apart = [](const std::vector<json>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const json &a = rects[i], &b = rects[j];
        const bool overlap = a[0].get<double>() < b[0].get<double>() + b[2].get<double>() && b[0].get<double>() < a[0].get<double>() + a[2].get<double>() &&
                             a[1].get<double>() < b[1].get<double>() + b[3].get<double>() && b[1].get<double>() < a[1].get<double>() + a[3].get<double>();
        if (overlap) return false;
      }
    return true;
  };
  for (const Size& size : {Size{"450x975", 450, 975}, Size{"1536x2048", 1536, 2048}}) {
    SCOPED_TRACE(size.size);
    // The window size is a launch argument, so each size needs its own process.
    auto game = Start(size.size);
    auto rectsOf = [&](const std::string& page, const std::vector<std::string>& names) {
      std::vector<json> out;
      // The back button and both page buttons are measured along with each page's own controls, so
      // an overlap between the two groups is caught too.
      for (const std::string& n : {std::string("Back"), std::string("PageButtons/PageButton0"), std::string("PageButtons/PageButton1")})
        out.push_back(game->Send({{"cmd", "find"}, {"path", kRoot + "/" + n}})["rect"]);
      for (const std::string& n : names) out.push_back(game->Send({{"cmd", "find"}, {"path", page + "/" + n}})["rect"]);
      return out;
    };
    std::vector<json> rects = rectsOf(kAds, ads);
    for (const json& r : rects) EXPECT_TRUE(inside(r, size.w, size.h)) << r.dump();
    EXPECT_TRUE(apart(rects));
    Shot(*game, std::string("adtest_ads_") + size.size);

    Press(*game, kAds + "/Store/AppReview");
    Step(*game, 30);
    const json sheet = Sheet(*game);
    ASSERT_TRUE(sheet.is_object());
    std::vector<json> controls(sheet["stars"].begin(), sheet["stars"].end());
    controls.push_back(sheet["submit"]);
    controls.push_back(sheet["notNow"]);
    for (const json& r : controls) EXPECT_TRUE(inside(r, size.w, size.h)) << r.dump();
    EXPECT_TRUE(apart(controls));
    // With y growing downwards, top plus height is the card's lower edge, which must meet the
    // screen's within one unit.
    EXPECT_NEAR(sheet["card"][1].get<double>() + sheet["card"][3].get<double>(), size.h, 1);  // at the bottom
    EXPECT_NEAR(sheet["card"][0].get<double>() + sheet["card"][2].get<double>() / 2, size.w / 2, 1);  // centred
    EXPECT_TRUE(inside(sheet["card"], size.w, size.h));
    // Here apart is used the other way round: false means the control overlaps the card.
    for (const json& r : controls) EXPECT_TRUE(apart({r, sheet["card"]}) == false) << "outside the card: " << r.dump();
    Shot(*game, std::string("adtest_rating_sheet_") + size.size);
    // The sheet takes every touch, so it has to be gone before the page button below can be
    // pressed.
    TapRect(*game, sheet["notNow"]);
    Step(*game, 3);

    Press(*game, kRoot + "/PageButtons/PageButton1");
    rects = rectsOf(kEvents, events);
    for (const json& r : rects) EXPECT_TRUE(inside(r, size.w, size.h)) << r.dump();
    EXPECT_TRUE(apart(rects));
    Shot(*game, std::string("adtest_events_") + size.size);
  }
}

}  // namespace
