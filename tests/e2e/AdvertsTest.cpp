// Adverts on the real binary with the shipped settings: the interstitial of a screen change past
// "capping" and none for the next change within it, rewarded videos watched to the end and
// closed early, the banner and the MREC, each closed or judged as a player sees them: by the
// driver's view of what is on screen, taps and screenshots. The call record holds every
// impression and its revenue in the order both services get it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameProcess.h"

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

class AdvertsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = TempDir("adverts");
    const char* keep = std::getenv("KAVO_SCREENSHOT_DIR");
    shots_ = keep ? keep : data_;
    std::filesystem::create_directories(shots_);
  }
  void TearDown() override { std::filesystem::remove_all(data_); }

  std::unique_ptr<GameProcess> Start() {
    auto game = std::make_unique<GameProcess>(std::vector<std::string>{"--data-dir", data_});
    for (int f = 0; f < 300; f += 10)
      if (game->Send({{"cmd", "step"}, {"frames", 10}})["scene"] == "Board") break;
    EXPECT_TRUE(Hub(*game)["isInitialized"].get<bool>());
    return game;
  }
  // A first launch that only starts and quits.
  void FirstRun() {
    auto game = Start();
    game->Send({{"cmd", "quit"}});
    EXPECT_EQ(game->Wait(), 0);
  }
  static json Hub(GameProcess& g) { return g.Send({{"cmd", "state"}, {"name", "VorneSdk"}})["value"]; }
  static json Adverts(GameProcess& g) { return g.Send({{"cmd", "state"}, {"name", "Adverts"}})["value"]; }
  static json Step(GameProcess& g, int frames) { return g.Send({{"cmd", "step"}, {"frames", frames}}); }
  // What a screen does on a forward move: ask for an interstitial, then load the next scene.
  static void ScreenChange(GameProcess& g) {
    g.Send({{"cmd", "vorne"}, {"call", "ShowInterstitial"}});
    g.Send({{"cmd", "load"}, {"scene", "Board"}});
  }
  static void Tap(GameProcess& g, const json& r) {
    g.Send({{"cmd", "tap"}, {"x", r[0].get<double>() + r[2].get<double>() / 2}, {"y", r[1].get<double>() + r[3].get<double>() / 2}});
  }
  // Steps until the card's close button shows; its rectangle.
  static json WaitForClose(GameProcess& g, int limit) {
    for (int f = 0; f < limit; f += 6) {
      const json card = Adverts(g)["fullScreen"];
      if (card.is_object() && card["closeVisible"].get<bool>() && card["countdownDone"].get<bool>()) return card["closeButton"];
      Step(g, 6);
    }
    return nullptr;
  }
  std::string Shot(GameProcess& g, const std::string& name) {
    const std::string file = shots_ + "/" + name + ".png";
    EXPECT_TRUE(g.Send({{"cmd", "screenshot"}, {"file", file}}).value("ok", false));
    return file;
  }
  static bool LogHas(GameProcess& g, const std::string& fragment, std::size_t since = 0) {
    const json reply = g.Send({{"cmd", "log"}, {"since", since}});
    for (const auto& line : reply["lines"])
      if (line.get<std::string>().find(fragment) != std::string::npos) return true;
    return false;
  }
  static std::size_t LogSize(GameProcess& g) { return g.Send({{"cmd", "log"}, {"since", 0}})["next"].get<std::size_t>(); }

  std::string data_, shots_;
};

TEST_F(AdvertsEndToEnd, AChangePastCappingShowsTheCardAndTheNextWithinItNothing) {
  // The first launch shows no interstitial by the shipped settings; this is the second.
  FirstRun();
  auto game = Start();
  GameProcess& g = *game;
  ASSERT_EQ(Hub(g)["playerInfo"]["isFirstLaunch"], false);
  ASSERT_EQ(Hub(g)["remoteConfig"]["capping"], 45);
  while (Hub(g)["timeBeforeNextInterstitial"].get<double>() > 0) Step(g, 60);

  const std::size_t eventsBefore = g.Send({{"cmd", "events"}, {"since", 0}})["next"];
  ScreenChange(g);
  // The new screen is there at once; the card above it.
  EXPECT_EQ(Step(g, 1)["scene"], "Board");
  json card = Adverts(g)["fullScreen"];
  ASSERT_TRUE(card.is_object()) << Adverts(g);
  EXPECT_EQ(card["format"], "interstitial");
  EXPECT_FALSE(card["closeVisible"].get<bool>());
  const double paused = Step(g, 30)["time"];
  EXPECT_EQ(Step(g, 30)["time"], paused);  // the game below stands still
  {
    const std::string file = Shot(g, "advert_interstitial_countdown");
    Png png(file);
    ASSERT_TRUE(png.ok());
    EXPECT_TRUE(png.At(225, 760).Near(0x14, 0x16, 0x1f)) << "the card covers the board";
    EXPECT_TRUE(png.At(24, 28).Near(0xff, 0xd2, 0x1f, 40)) << "the TEST AD badge";
  }

  const json close = WaitForClose(g, 6 * 60);
  ASSERT_TRUE(close.is_array());
  {
    Png png(Shot(g, "advert_interstitial"));
    ASSERT_TRUE(png.ok());
    EXPECT_GE(png.BrightIn(close), 20) << "the close button is drawn where the driver says";
  }
  Tap(g, close);
  Step(g, 2);
  EXPECT_TRUE(Adverts(g)["fullScreen"].is_null());
  EXPECT_GT(Step(g, 1)["time"].get<double>(), paused);

  // The next change within "capping" of that one shows nothing.
  Step(g, 120);
  const std::size_t logged = LogSize(g);
  ScreenChange(g);
  Step(g, 2);
  EXPECT_TRUE(Adverts(g)["fullScreen"].is_null());
  EXPECT_TRUE(LogHas(g, "Interstitial Time remaining between interstitials => ", logged));

  // The impression and its revenue, as both services got them.
  std::vector<std::string> calls;
  const json events = g.Send({{"cmd", "events"}, {"since", eventsBefore}});
  for (const auto& e : events["events"]) {
    const std::string name = e["sdk"].get<std::string>() + "." + e["call"].get<std::string>();
    if (e["args"].value("format", "interstitial") != "interstitial") continue;
    if (name == "analytics.LogEvent" && e["args"]["name"] != "ad_impression") continue;
    calls.push_back(name);
  }
  const std::vector<std::string> expected = {"mediation.ShowAd",          "mediation.OnAdDisplayedEvent", "mediation.OnAdRevenuePaidEvent",
                                             "attribution.TrackAdRevenue", "analytics.LogEvent",          "mediation.OnAdHiddenEvent",
                                             "mediation.LoadAd",          "mediation.OnAdLoadedEvent"};
  EXPECT_EQ(calls, expected);
  g.Send({{"cmd", "quit"}});
  EXPECT_EQ(g.Wait(), 0);

  // The file holds the same records, in the same order.
  std::ifstream in(data_ + "/services.jsonl");
  std::vector<std::string> file;
  for (std::string line; std::getline(in, line);) {
    const json e = json::parse(line);
    if (e["call"] == "OnAdRevenuePaidEvent" || e["call"] == "TrackAdRevenue" ||
        (e["call"] == "LogEvent" && e["args"]["name"] == "ad_impression"))
      file.push_back(e["sdk"].get<std::string>() + "." + e["call"].get<std::string>());
  }
  ASSERT_GE(file.size(), 3u);
  for (std::size_t i = 0; i + 2 < file.size(); i += 3)
    EXPECT_EQ(std::vector<std::string>(file.begin() + static_cast<std::ptrdiff_t>(i), file.begin() + static_cast<std::ptrdiff_t>(i) + 3),
              (std::vector<std::string>{"mediation.OnAdRevenuePaidEvent", "attribution.TrackAdRevenue", "analytics.LogEvent"}));
}

TEST_F(AdvertsEndToEnd, ARewardedVideoWatchedToTheEndAnswersTrueAndOneClosedEarlyFalse) {
  auto game = Start();
  GameProcess& g = *game;
  for (bool watchAll : {true, false}) {
    for (int i = 0; i < 40 && !Hub(g)["rewarded"]["ready"].get<bool>(); ++i) Step(g, 10);
    ASSERT_TRUE(Hub(g)["rewarded"]["ready"].get<bool>());
    g.Send({{"cmd", "vorne"}, {"call", "ShowRewarded"}, {"placement", "default_rewarded"}});
    Step(g, 6 * 60);
    json card = Adverts(g)["fullScreen"];
    ASSERT_EQ(card["format"], "rewarded");
    ASSERT_TRUE(card["closeVisible"].get<bool>());  // from the start
    EXPECT_NEAR(card["secondsLeft"].get<double>(), 9, 0.1);
    if (watchAll) {
      Png png(Shot(g, "advert_rewarded_countdown"));
      ASSERT_TRUE(png.ok());
      EXPECT_GE(png.BrightIn(card["closeButton"]), 20);
      ASSERT_TRUE(WaitForClose(g, 10 * 60).is_array());
    }
    Tap(g, card["closeButton"]);
    Step(g, 3);
    EXPECT_TRUE(Adverts(g)["fullScreen"].is_null());
  }
  EXPECT_EQ(Hub(g)["driverRewards"], (json{true, false}));
  // Only the full view earned its reward.
  int rewards = 0;
  const json events = g.Send({{"cmd", "events"}, {"since", 0}});
  for (const auto& e : events["events"]) rewards += e["call"] == "OnAdReceivedRewardEvent";
  EXPECT_EQ(rewards, 1);
  g.Send({{"cmd", "quit"}});
  EXPECT_EQ(g.Wait(), 0);
}

TEST_F(AdvertsEndToEnd, TheBannerSitsInItsBandAndTheMrecTakesItsPlace) {
  FirstRun();
  auto game = Start();  // a later launch: the banner is allowed at once
  GameProcess& g = *game;
  g.Send({{"cmd", "vorne"}, {"call", "ShowBanner"}});
  json views;
  for (int i = 0; i < 60; ++i) {
    views = Adverts(g)["views"];
    if (!views.empty() && views[0]["loaded"].get<bool>()) break;
    Step(g, 2);
  }
  ASSERT_EQ(views.size(), 1u);
  ASSERT_EQ(views[0]["format"], "banner");
  const json creative = views[0]["creative"];
  // 320 x 50 points at the bottom of the 975-pixel screen, inside the 70-unit band.
  EXPECT_NEAR(creative[1].get<double>() + creative[3].get<double>(), 975, 0.5);
  EXPECT_NEAR(creative[3].get<double>(), 50 * 1.125, 0.5);
  {
    Png png(Shot(g, "advert_banner"));
    ASSERT_TRUE(png.ok());
    EXPECT_TRUE(png.At(creative[0].get<double>() + 14, creative[1].get<double>() + 28).Near(0xff, 0xd2, 0x1f, 40)) << "the TEST AD badge";
  }
  g.Send({{"cmd", "vorne"}, {"call", "ShowMrec"}});
  Step(g, 2);
  views = Adverts(g)["views"];
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["format"], "mrec");
  EXPECT_NEAR(views[0]["creative"][2].get<double>(), 300 * 1.125, 0.5);
  Shot(g, "advert_mrec");
  EXPECT_EQ(Hub(g)["banner"]["shown"], false);
  EXPECT_EQ(Hub(g)["mrec"]["shown"], true);
  g.Send({{"cmd", "quit"}});
  EXPECT_EQ(g.Wait(), 0);
}

}  // namespace
