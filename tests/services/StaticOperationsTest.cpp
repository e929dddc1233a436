// The hub's static operations: the "Instance is null" messages while a component is missing,
// switching adverts off, and the banner / MREC exclusion.
#include "KitFixture.h"

namespace {

using vorne::VorneSdk;

// Records each call as text in place of a real advert view, which lets a test compare what the hub
// asked for and in what order.
struct FakeView : vorne::VorneAdView {
  // Owned by the test, not by the view. The banner and the MREC write to the same list, so the
  // order of calls between the two can be checked as well.
  std::vector<std::string>* calls;
  std::string name;
  bool destroyed = false;
  FakeView(std::vector<std::string>* c, std::string n) : calls(c), name(std::move(n)) {}
  void Show(bool force) override { calls->push_back(name + (force ? ".Show(force)" : ".Show")); }
  void Hide() override { calls->push_back(name + ".Hide"); }
  void SetPosition(vorne::AdPosition) override { calls->push_back(name + ".SetPosition"); }
  void Destroy() override {
    destroyed = true;
    calls->push_back(name + ".Destroy");
  }
  bool IsDestroyed() const override { return destroyed; }
  // Stays false even after Show, so the Hide calls expected below must come without the hub having
  // seen a shown view.
  bool IsShown() const override { return false; }
};

struct MissingCase {
  const char* name;
  void (*call)();
  std::string message;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingComponentTest : public KitTest, public ::testing::WithParamInterface<MissingCase> {};

// The round without a hub has to come first, since the hub built in the second round stays. That
// hub is not initialized, so it has no advert components yet. Each round opens its own log capture
// and expects exactly one "is null" line; ShowBanner, for example, must not also complain about
// the missing MREC.
TEST_P(MissingComponentTest, WritesItsMessageWithAndWithoutAHub) {
  for (bool withHub : {false, true}) {
    if (withHub) BuildHub();
    engine::LogCapture log;
    GetParam().call();
    EXPECT_EQ(LinesWith(log, "is null"), (std::vector<std::string>{GetParam().message})) << "hub: " << withHub;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, MissingComponentTest,
    ::testing::Values(
        MissingCase{"ShowBanner", [] { VorneSdk::ShowBanner(); }, "Banner Instance is null please check if the plugin is initialized"},
        MissingCase{"HideBanner", [] { VorneSdk::HideBanner(); }, "Banner Instance is null please check if the plugin is initialized"},
        MissingCase{"ShowMrec", [] { VorneSdk::ShowMrec(); }, "Mrec Instance is null please check if the plugin is initialized"},
        MissingCase{"HideMrec", [] { VorneSdk::HideMrec(); }, "Mrec Instance is null please check if the plugin is initialized"},
        MissingCase{"SetBannerPosition", [] { VorneSdk::SetBannerPosition(vorne::AdPosition::TopCenter); },
                    "Banner Instance is null please check if the plugin is initialized"},
        MissingCase{"ShowInterstitial", [] { VorneSdk::ShowInterstitial(); },
                    "Interstitial Instance is null please check if the plugin is initialized"},
        MissingCase{"ShowRewarded", [] { VorneSdk::ShowRewarded("default_rewarded", nullptr); },
                    "Rewarded Instance is null please check if the plugin is initialized"}),
    ::testing::PrintToStringParamName());

// The two refusals have different messages: one for no hub, one for a hub without a banner. The
// inner block ends the first capture before the second begins. A refused call leaves the
// no-adverts flag off.
TEST_F(KitTest, SetNoAdsNeedsTheHubAndTheBanner) {
  {
    engine::LogCapture log;
    VorneSdk::SetNoAds(true);
    EXPECT_TRUE(log.Contains("NoAds Instance is null please check if the plugin is initialized"));
  }
  BuildHub();
  engine::LogCapture log;
  VorneSdk::SetNoAds(true);
  EXPECT_TRUE(log.Contains("NoAds CirroBanner is null please check if the plugin is initialized"));
  EXPECT_FALSE(VorneSdk::HasNoAds());
}

TEST_F(KitTest, BannerAndMrecExcludeEachOtherAndNoAdsDestroysBoth) {
  std::vector<std::string> calls;
  VorneSdk* hub = BuildHub();
  // The hub takes ownership of both views. Interstitial and rewarded are left null, which SetNoAds
  // must cope with.
  hub->SetAdComponents(std::make_unique<FakeView>(&calls, "banner"), std::make_unique<FakeView>(&calls, "mrec"), nullptr, nullptr);
  VorneSdk::ShowBanner(true);
  VorneSdk::ShowMrec();
  // Each show acts on its own view first and then hides the other: ShowBanner gives the first two
  // entries and ShowMrec the last two.
  EXPECT_EQ(calls, (std::vector<std::string>{"banner.Show(force)", "mrec.Hide", "mrec.Show", "banner.Hide"}));
  calls.clear();
  engine::LogCapture log;
  VorneSdk::SetNoAds(true);
  EXPECT_TRUE(VorneSdk::HasNoAds());
  EXPECT_TRUE(log.Contains("NoAds Setting no ads => True"));
  EXPECT_EQ(calls, (std::vector<std::string>{"banner.Destroy", "mrec.Destroy"}));
  // Destroyed stays destroyed: the operations find no banner now.
  VorneSdk::ShowBanner();
  // The view was handed over and then destroyed, and the hub treats it as missing. No further call
  // reaches it.
  EXPECT_TRUE(log.Contains("Banner Instance is null please check if the plugin is initialized"));
}

TEST_F(KitTest, InitializeSwitchesNoAdsBackOff) {
  std::vector<std::string> calls;
  VorneSdk* hub = BuildHub();
  // A banner is needed because SetNoAds refuses to work without one. The MREC may be null.
  hub->SetAdComponents(std::make_unique<FakeView>(&calls, "banner"), nullptr, nullptr, nullptr);
  VorneSdk::SetNoAds(true);
  VorneSdk::Initialize();
  // No frame has run since Initialize, so the flag is cleared inside the call itself.
  EXPECT_FALSE(VorneSdk::HasNoAds());
}

}  // namespace
