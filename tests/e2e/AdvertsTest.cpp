// Adverts on the real binary with the shipped settings: the interstitial of a menu's forward
// move past "capping" and none for the next move within it, rewarded videos watched to the end
// and closed early, the main menu's banner and the MREC, each closed or judged as a player sees
// them: by the driver's view of what is on screen, taps and screenshots. The call record holds
// every impression and its revenue in the order both services get it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool Near(int R, int G, int B, int tolerance = 24) const {
    return std::abs(r - R) <= tolerance && std::abs(g - G) <= tolerance && std::abs(b - B) <= tolerance;
  }
  bool Bright() const { return r > 225 && g > 225 && b > 225; }
};

// Pixels of a PNG at window positions.
class Png {
 public:
  explicit Png(const std::string& file) : s_(cairo_image_surface_create_from_png(file.c_str())) {}
  ~Png() { cairo_surface_destroy(s_); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
  Pixel At(double x, double y) const {
    const unsigned char* data = cairo_image_surface_get_data(s_);
    const int stride = cairo_image_surface_get_stride(s_);
    const auto* px = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y) * stride) + static_cast<int>(x);
    return {static_cast<int>((*px >> 16) & 0xff), static_cast<int>((*px >> 8) & 0xff), static_cast<int>(*px & 0xff)};
  }
  // How many sampled points of a rectangle (window pixels) are near-white.
  int BrightIn(const json& r, int steps = 8) const {
    int n = 0;
    for (int i = 0; i < steps; ++i)
      for (int j = 0; j < steps; ++j)
        if (At(r[0].get<double>() + r[2].get<double>() * (i + 0.5) / steps, r[1].get<double>() + r[3].get<double>() * (j + 0.5) / steps).Bright())
          ++n;
    return n;
  }

 private:
  cairo_surface_t* s_;
};

const std::string kPlay = "Canvas/SafeArea/Play";
const std::string kFirstPack = "Canvas/SafeArea/ScrollHorizontal/PanelController/ScrollVertical0/PanelParent0/Pack0";

class AdvertsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = TempDir("adverts");
    const char* keep = std::getenv("KAVO_SCREENSHOT_DIR");
    shots_ = keep ? keep : data_;
    std::filesystem::create_directories(shots_);
  }
  void TearDown() override { std::filesystem::remove_all(data_); }

  // A start on the data folder of the test, up to the main menu ready for a tap.
  std::unique_ptr<MenuPlayer> Start() {
    auto p = std::make_unique<MenuPlayer>(std::vector<std::string>{"--data-dir", data_});
    EXPECT_TRUE(p->WaitForScene("MainMenu"));
    EXPECT_TRUE(p->WaitForScale(kPlay + "/Image", 1));
    EXPECT_TRUE(Hub(*p)["isInitialized"].get<bool>());
    return p;
  }
  // A first launch that wins the first level, so the next start's Play opens the pack menu.
  void FirstRunWinningALevel() {
    auto p = Start();
    p->Tap(kPlay);
    ASSERT_TRUE(p->SkipFirstTutorialOffer());
    ASSERT_TRUE(p->WaitForBoard("01"));
    p->SolveBoard();
    ASSERT_TRUE(p->WaitForContinue());
    EXPECT_EQ(p->Quit(), 0);
  }
  static json Hub(MenuPlayer& p) { return p.Send({{"cmd", "state"}, {"name", "VorneSdk"}})["value"]; }
  static json Adverts(MenuPlayer& p) { return p.Send({{"cmd", "state"}, {"name", "Adverts"}})["value"]; }
  static void TapRect(MenuPlayer& p, const json& r) {
    p.Send({{"cmd", "tap"}, {"x", r[0].get<double>() + r[2].get<double>() / 2}, {"y", r[1].get<double>() + r[3].get<double>() / 2}});
  }
  // Steps until a full-screen advert is up; false after `limit` frames.
  static bool WaitForCard(MenuPlayer& p, int limit) {
    for (int f = 0; f < limit; f += 2) {
      if (Adverts(p)["fullScreen"].is_object()) return true;
      p.Step(2);
    }
    return false;
  }
  // Steps until the card's close button shows; its rectangle.
  static json WaitForClose(MenuPlayer& p, int limit) {
    for (int f = 0; f < limit; f += 6) {
      const json card = Adverts(p)["fullScreen"];
      if (card.is_object() && card["closeVisible"].get<bool>() && card["countdownDone"].get<bool>()) return card["closeButton"];
      p.Step(6);
    }
    return nullptr;
  }
  std::string Shot(MenuPlayer& p, const std::string& name) {
    const std::string file = shots_ + "/" + name + ".png";
    EXPECT_TRUE(p.Send({{"cmd", "screenshot"}, {"file", file}}).value("ok", false));
    return file;
  }
  static bool LogHas(MenuPlayer& p, const std::string& fragment, std::size_t since = 0) {
    const json reply = p.Send({{"cmd", "log"}, {"since", since}});
    for (const auto& line : reply["lines"])
      if (line.get<std::string>().find(fragment) != std::string::npos) return true;
    return false;
  }
  static std::size_t LogSize(MenuPlayer& p) { return p.Send({{"cmd", "log"}, {"since", 0}})["next"].get<std::size_t>(); }

  std::string data_, shots_;
};

TEST_F(AdvertsEndToEnd, AMovePastCappingShowsTheCardAndTheNextWithinItNothing) {
  // The first launch shows no interstitial by the shipped settings; this is the second.
  FirstRunWinningALevel();
  auto player = Start();
  MenuPlayer& p = *player;
  ASSERT_EQ(Hub(p)["playerInfo"]["isFirstLaunch"], false);
  ASSERT_EQ(Hub(p)["remoteConfig"]["capping"], 45);
  while (Hub(p)["timeBeforeNextInterstitial"].get<double>() > 0) p.Step(60);

  const std::size_t eventsBefore = p.Send({{"cmd", "events"}, {"since", 0}})["next"];
  p.Tap(kPlay, 0);
  ASSERT_TRUE(WaitForCard(p, 120));
  // The pack menu did not wait for the advert: it is there below the card.
  EXPECT_EQ(p.Step(1)["scene"], "LevelMenu");
  json card = Adverts(p)["fullScreen"];
  EXPECT_EQ(card["format"], "interstitial");
  EXPECT_FALSE(card["closeVisible"].get<bool>());
  const double paused = p.Step(30)["time"];
  EXPECT_EQ(p.Step(30)["time"], paused);  // the game below stands still
  {
    Png png(Shot(p, "advert_interstitial_countdown"));
    ASSERT_TRUE(png.ok());
    EXPECT_TRUE(png.At(225, 760).Near(0x14, 0x16, 0x1f)) << "the card covers the screen";
    EXPECT_TRUE(png.At(24, 28).Near(0xff, 0xd2, 0x1f, 40)) << "the TEST AD badge";
  }

  const json close = WaitForClose(p, 6 * 60);
  ASSERT_TRUE(close.is_array());
  {
    Png png(Shot(p, "advert_interstitial"));
    ASSERT_TRUE(png.ok());
    EXPECT_GE(png.BrightIn(close), 20) << "the close button is drawn where the driver says";
  }
  TapRect(p, close);
  p.Step(2);
  EXPECT_TRUE(Adverts(p)["fullScreen"].is_null());
  EXPECT_GT(p.Step(1)["time"].get<double>(), paused);

  // The next forward move, within "capping" of that one, shows nothing.
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));
  const std::size_t logged = LogSize(p);
  p.Tap(kFirstPack, 0);
  ASSERT_TRUE(p.WaitForScene("ChartMenu"));
  EXPECT_TRUE(Adverts(p)["fullScreen"].is_null());
  EXPECT_TRUE(LogHas(p, "Interstitial Time remaining between interstitials => ", logged));
  const json asked = p.State("MenuServices", "requests");
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(asked[0], "ShowBanner(false)");
  EXPECT_EQ(std::vector<json>(asked.end() - 2, asked.end()), (std::vector<json>{"ShowInterstitial", "ShowInterstitial"}));
  p.Screenshot("advert_banner_on_the_chart");

  // The impression and its revenue, as both services got them.
  std::vector<std::string> calls;
  const json events = p.Send({{"cmd", "events"}, {"since", eventsBefore}});
  for (const auto& e : events["events"]) {
    const std::string name = e["sdk"].get<std::string>() + "." + e["call"].get<std::string>();
    if (e["args"].value("format", "interstitial") != "interstitial") continue;
    if (e["sdk"] == "attribution" && e["call"] != "TrackAdRevenue") continue;
    if (name == "analytics.LogEvent" && e["args"]["name"] != "ad_impression") continue;
    calls.push_back(name);
  }
  const std::vector<std::string> expected = {"mediation.ShowAd",          "mediation.OnAdDisplayedEvent", "mediation.OnAdRevenuePaidEvent",
                                             "attribution.TrackAdRevenue", "analytics.LogEvent",          "mediation.OnAdHiddenEvent",
                                             "mediation.LoadAd",          "mediation.OnAdLoadedEvent"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(p.Quit(), 0);

  // The file holds every revenue of both runs the same way: the mediation SDK's report, then
  // the attribution record, then the analytics event.
  std::ifstream in(data_ + "/services.jsonl");
  std::vector<std::string> file;
  for (std::string line; std::getline(in, line);) {
    const json e = json::parse(line);
    if (e["call"] == "OnAdRevenuePaidEvent" || e["call"] == "TrackAdRevenue" ||
        (e["call"] == "LogEvent" && e["args"]["name"] == "ad_impression"))
      file.push_back(e["sdk"].get<std::string>() + "." + e["call"].get<std::string>());
  }
  ASSERT_GE(file.size(), 6u);  // the banner's and the interstitial's, at least
  ASSERT_EQ(file.size() % 3, 0u);
  for (std::size_t i = 0; i < file.size(); i += 3)
    EXPECT_EQ(std::vector<std::string>(file.begin() + static_cast<std::ptrdiff_t>(i), file.begin() + static_cast<std::ptrdiff_t>(i) + 3),
              (std::vector<std::string>{"mediation.OnAdRevenuePaidEvent", "attribution.TrackAdRevenue", "analytics.LogEvent"}));
}

TEST_F(AdvertsEndToEnd, ARewardedVideoWatchedToTheEndAnswersTrueAndOneClosedEarlyFalse) {
  auto player = Start();
  MenuPlayer& p = *player;
  for (bool watchAll : {true, false}) {
    for (int i = 0; i < 40 && !Hub(p)["rewarded"]["ready"].get<bool>(); ++i) p.Step(10);
    ASSERT_TRUE(Hub(p)["rewarded"]["ready"].get<bool>());
    p.Send({{"cmd", "vorne"}, {"call", "ShowRewarded"}, {"placement", "default_rewarded"}});
    p.Step(6 * 60);
    json card = Adverts(p)["fullScreen"];
    ASSERT_EQ(card["format"], "rewarded");
    ASSERT_TRUE(card["closeVisible"].get<bool>());  // from the start
    EXPECT_NEAR(card["secondsLeft"].get<double>(), 9, 0.1);
    if (watchAll) {
      Png png(Shot(p, "advert_rewarded_countdown"));
      ASSERT_TRUE(png.ok());
      EXPECT_GE(png.BrightIn(card["closeButton"]), 20);
      ASSERT_TRUE(WaitForClose(p, 10 * 60).is_array());
    }
    TapRect(p, card["closeButton"]);
    p.Step(3);
    EXPECT_TRUE(Adverts(p)["fullScreen"].is_null());
  }
  EXPECT_EQ(Hub(p)["driverRewards"], (json{true, false}));
  // Only the full view earned its reward.
  int rewards = 0;
  const json events = p.Send({{"cmd", "events"}, {"since", 0}});
  for (const auto& e : events["events"]) rewards += e["call"] == "OnAdReceivedRewardEvent";
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(p.Quit(), 0);
}

TEST_F(AdvertsEndToEnd, TheMainMenusBannerSitsInItsBandAndTheMrecTakesItsPlace) {
  EXPECT_EQ(Start()->Quit(), 0);  // a first launch: no banner by the shipped settings
  auto player = Start();          // a later one: the main menu's banner shows
  MenuPlayer& p = *player;
  json views;
  for (int i = 0; i < 60; ++i) {
    views = Adverts(p)["views"];
    if (!views.empty() && views[0]["loaded"].get<bool>()) break;
    p.Step(2);
  }
  ASSERT_EQ(views.size(), 1u);
  ASSERT_EQ(views[0]["format"], "banner");
  const json creative = views[0]["creative"];
  // 320 x 50 points at the bottom of the 975-pixel screen, inside the 70-unit band.
  EXPECT_NEAR(creative[1].get<double>() + creative[3].get<double>(), 975, 0.5);
  EXPECT_NEAR(creative[3].get<double>(), 50 * 1.125, 0.5);
  {
    Png png(Shot(p, "advert_banner"));
    ASSERT_TRUE(png.ok());
    EXPECT_TRUE(png.At(creative[0].get<double>() + 14, creative[1].get<double>() + 28).Near(0xff, 0xd2, 0x1f, 40)) << "the TEST AD badge";
  }
  p.Send({{"cmd", "vorne"}, {"call", "ShowMrec"}});
  p.Step(2);
  views = Adverts(p)["views"];
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["format"], "mrec");
  EXPECT_NEAR(views[0]["creative"][2].get<double>(), 300 * 1.125, 0.5);
  Shot(p, "advert_mrec");
  EXPECT_EQ(Hub(p)["banner"]["shown"], false);
  EXPECT_EQ(Hub(p)["mrec"]["shown"], true);
  EXPECT_EQ(p.Quit(), 0);
}

// A slow start: the mediation SDK reports after the start-up scene's 5-second time-out, so the
// main menu opens before the hub is ready and its banner request finds no banner. The request
// is kept and the banner shows once the hub has finished, on the screen the player is on.
class SlowStartEndToEnd : public AdvertsEndToEnd, public ::testing::WithParamInterface<int> {
 protected:
  std::string SlowKnobs() const {
    std::ifstream in(std::string(KAVO_ASSET_DIR) + "/config/services.json");
    json k = json::parse(in);
    k["mediation"]["init_delay"] = GetParam();
    const std::string path = data_ + "/slow_services.json";
    std::ofstream(path) << k.dump();
    return path;
  }
};

TEST_P(SlowStartEndToEnd, TheMainMenusBannerShowsOnceTheHubIsReady) {
  EXPECT_EQ(Start()->Quit(), 0);  // a first launch: no banner by the shipped settings
  const std::string knobs = SlowKnobs();
  MenuPlayer p({"--data-dir", data_, "--services", knobs});
  ASSERT_TRUE(p.WaitForScene("MainMenu", 6 * 60));
  EXPECT_FALSE(Hub(p)["isInitialized"].get<bool>());
  EXPECT_TRUE(LogHas(p, "Services did not start within 5 s (waiting for the ad-mediation SDK to report its start)"));
  EXPECT_TRUE(LogHas(p, "Banner Instance is null please check if the plugin is initialized"));
  EXPECT_TRUE(LogHas(p, "Banner request kept until the start-up has ended"));
  EXPECT_EQ(Hub(p)["keptViewRequest"], json({{"format", "banner"}, {"force", false}}));
  EXPECT_TRUE(Adverts(p)["views"].empty());
  // Until the hub is ready, then until the banner's bid and load have answered.
  for (int f = 0; f < (GetParam() + 2) * 60 && !Hub(p)["isInitialized"].get<bool>(); f += 30) p.Step(30);
  ASSERT_TRUE(Hub(p)["isInitialized"].get<bool>());
  EXPECT_GE(p.Step(0)["time"].get<double>(), GetParam());
  json views;
  for (int i = 0; i < 60; ++i) {
    views = Adverts(p)["views"];
    if (!views.empty() && views[0]["loaded"].get<bool>()) break;
    p.Step(2);
  }
  EXPECT_EQ(p.Step(0)["scene"], "MainMenu");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["format"], "banner");
  EXPECT_TRUE(Hub(p)["keptViewRequest"].is_null());
  EXPECT_TRUE(Hub(p)["banner"]["shown"].get<bool>());
  const json creative = views[0]["creative"];
  Png png(Shot(p, "slow_start_banner_" + std::to_string(GetParam())));
  ASSERT_TRUE(png.ok());
  EXPECT_TRUE(png.At(creative[0].get<double>() + 14, creative[1].get<double>() + 28).Near(0xff, 0xd2, 0x1f, 40)) << "the TEST AD badge";
  EXPECT_EQ(p.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(MediationDelays, SlowStartEndToEnd, ::testing::Values(6, 30),
                         [](const auto& info) { return std::to_string(info.param) + "Seconds"; });

}  // namespace
