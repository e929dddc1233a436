// The service debugger: the four-tap gesture and its restarts, the column of blocks with its
// texts as the hub stands after its first fetch, the window never initialised, the hub
// missing, the banner hidden while the window is open, a fetch that never ends, the layout
// pass, and the window's buttons.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "AdsFixture.h"
#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/ServiceEvents.h"
#include "services/VorneSdkVersion.h"
#include "services/debugger/VorneDebuggerBloc.h"
#include "services/debugger/VorneDebuggerManager.h"
#include "services/debugger/VorneDebuggerSlotInfo.h"
#include "services/debugger/VorneDebuggerTrigger.h"

namespace {

using vorne::VorneDebuggerBloc;
using vorne::VorneDebuggerManager;
using vorne::VorneDebuggerSlotInfo;
using vorne::VorneDebuggerTrigger;
using vorne::VorneSdk;
using vorne::WindowVisibilityStatus;
using Rows = std::vector<std::pair<std::string, std::string>>;

// The tag is part of the row's text, so comparisons against a row need it too; StripRichText
// reduces it to "Null".
constexpr const char* kRedNull = "<color=red>Null</color>";

// Takes label and value straight from the text components, in row order and with any colour tags
// and line breaks still in them.
Rows RowsOf(const VorneDebuggerBloc* bloc) {
  Rows out;
  for (const VorneDebuggerSlotInfo* row : bloc->Rows()) out.emplace_back(row->_blocTitle->text, row->_blocInfo->text);
  return out;
}

std::vector<std::string> Titles(const VorneDebuggerManager* window) {
  std::vector<std::string> out;
  for (const VorneDebuggerBloc* bloc : window->Blocs()) out.push_back(bloc->title());
  return out;
}

// Gives the first block with that title, or null when the column has none.
const VorneDebuggerBloc* BlocNamed(const VorneDebuggerManager* window, const std::string& title) {
  for (const VorneDebuggerBloc* bloc : window->Blocs())
    if (bloc->title() == title) return bloc;
  return nullptr;
}

class DebuggerTest : public AdsTest {
 protected:
  static vorne::VorneSdkData Data(bool showDebugger = true) {
    vorne::VorneSdkData d = TestData();
    // Decides whether the window is ever made ready; the blocks are built and the trigger is made
    // either way.
    d.SHOW_VORNE_DEBUGGER = showDebugger;
    return d;
  }

  // The hub with its debugger window, as the start-up scene authors them, run until the first
  // fetch has ended (when it ends at all).
  void Start(vorne::VorneSdkData data = Data(), platform::StandInKnobs knobs = Knobs(), Remote remote = Remote()) {
    platform::Sdk::UseStandIns(knobs);
    engine::PlayerPrefs::SetString("install_t", "1700000000000");
    hub = BuildHub(std::move(data), {TableOf(remote)});
    window = VorneDebuggerManager::Create();
    hub->_vorneDebuggerManager = window;
    VorneSdk::Initialize();
    ASSERT_TRUE(RunUntilInitialized());
    // Initialisation can succeed while the fetch is still unanswered, so these extra frames let
    // the answer arrive and the column be built.
    Frames(10);
  }

  // A tap at a share of the screen's width and height (from the top, as the driver gives it).
  static void Tap(float xShare, float yShare = 0.5f) {
    const float x = xShare * static_cast<float>(engine::Screen::width);
    const float y = yShare * static_cast<float>(engine::Screen::height);
    engine::Input::QueuePointer(engine::PointerAction::Down, x, y);
    // Down and up are each given a frame of their own, so a tap lasts two frames; callers that
    // time the gaps between taps subtract them.
    Frames(1);
    engine::Input::QueuePointer(engine::PointerAction::Up, x, y);
    Frames(1);
  }

  // Null until Start, or a test that works without the hub, creates the window.
  VorneDebuggerManager* window = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The gesture.

struct TapStep {
  float x;           // share of the width
  float gap = 0.3f;  // seconds since the tap before (the first tap follows a long pause)
  float y = 0.5f;    // share of the height, from the top
};

struct GestureCase {
  const char* name;
  std::vector<TapStep> taps;
  // Judged once, after the last tap.
  bool opens;
};
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class GestureTest : public DebuggerTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, OpensOnlyOnTheFullSequence) {
  Start();
  ASSERT_NE(hub->DebuggerTrigger(), nullptr);
  // A second without taps makes the first one count as slow, which starts a new gesture and lets
  // it land anywhere.
  Seconds(1);
  bool first = true;
  // Gaps are turned into frames at 60 a second: 0.3 s is 18 frames, less the 2 of the tap itself,
  // so 16 are waited; 0.6 s waits 34.
  for (const TapStep& t : GetParam().taps) {
    // A tap takes two frames; the rest of the gap passes before the next one goes down.
    if (!first) Frames(static_cast<int>(std::lround(t.gap * 60)) - 2);
    first = false;
    Tap(t.x, t.y);
  }
  EXPECT_EQ(window->VisibilityStatus() == WindowVisibilityStatus::Opened, GetParam().opens);
}

// A gesture is one tap anywhere after a pause, then one in the left fifth and two in the right
// fifth, each soon after the last. In SlowTapStartsTheNextTry the late 0.9 becomes tap 1 of a new
// gesture, so 0.1, 0.9, 0.9 complete it. In RestartAfterAFailedStep the third tap fails and clears
// the count, and the four after it (left, left, right, right) open the window.
INSTANTIATE_TEST_SUITE_P(
    Taps, GestureTest,
    ::testing::Values(
        GestureCase{"LeftLeftRightRight", {{0.5f}, {0.1f}, {0.9f}, {0.9f}}, true},
        GestureCase{"FirstTapAnywhere", {{0.95f}, {0.1f}, {0.9f}, {0.9f}}, true},
        GestureCase{"HighTapsInTheEdgeFifths", {{0.5f, 0, 0.03f}, {0.05f, 0.3f, 0.02f}, {0.97f, 0.3f, 0.05f}, {0.85f, 0.3f, 0.1f}}, true},
        GestureCase{"SlowThirdTap", {{0.5f}, {0.1f}, {0.9f, 0.6f}, {0.9f}}, false},
        GestureCase{"SlowTapStartsTheNextTry", {{0.5f}, {0.1f}, {0.9f, 0.6f}, {0.1f}, {0.9f}, {0.9f}}, true},
        GestureCase{"SecondTapInTheMiddle", {{0.5f}, {0.5f}, {0.9f}, {0.9f}}, false},
        GestureCase{"ThirdTapOnTheLeft", {{0.5f}, {0.1f}, {0.1f}, {0.9f}}, false},
        GestureCase{"LastTapOnTheLeft", {{0.5f}, {0.1f}, {0.9f}, {0.1f}}, false},
        GestureCase{"ZoneEdgesBelongToTheMiddle", {{0.5f}, {0.2f}, {0.8f}, {0.8f}}, false},
        // After a failed step the count starts from nothing: the next quick tap is tap 1 and must
        // be on the left.
        GestureCase{"RestartAfterAFailedStep", {{0.5f}, {0.1f}, {0.1f}, {0.1f}, {0.1f}, {0.9f}, {0.9f}}, true},
        GestureCase{"RestartNeedsALeftFirstTap", {{0.5f}, {0.1f}, {0.1f}, {0.5f}, {0.1f}, {0.9f}, {0.9f}}, false}),
    ::testing::PrintToStringParamName());

TEST(GestureCountTest, FollowsTheDoubleTapTestAndResetsAfterEachVerdict) {
  // The tap count and last tap time are static, so they would carry over from an earlier test; the
  // reset at the end does the same for the next one.
  engine::ProcessState::ResetAll();
  VorneDebuggerTrigger trigger(nullptr);  // no host: fed by hand
  const float w = static_cast<float>(engine::Screen::width);
  EXPECT_EQ(trigger.bottomLeft.x, 0.2f * w);
  EXPECT_EQ(trigger.bottomRight.x, 0.8f * w);
  EXPECT_EQ(trigger.bottomLeft.y, 0.2f * static_cast<float>(engine::Screen::height));
  struct Step {
    float x, now;
    int tapCount;
  };
  // Gaps of 0.3 s count as quick. The tap at 2.9 would be the fourth but is on the left, so the
  // count falls to 0; the one at 3.2 is quick after it and so counts as tap 1 only because it is
  // on the left.
  const Step steps[] = {
      {0.5f, 2.0f, 1},  // too long after the start: a new gesture
      {0.1f, 2.3f, 2}, {0.9f, 2.6f, 3},
      {0.1f, 2.9f, 0},  // the fourth tap on the wrong side: counted, judged, reset
      {0.1f, 3.2f, 1}, {0.1f, 3.5f, 2}, {0.9f, 3.8f, 3},
      {0.9f, 4.1f, 0},  // opens (no window here), then resets
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    trigger.OnTap({s.x * w, 100}, s.now);
    EXPECT_EQ(VorneDebuggerTrigger::tapCount, s.tapCount);
    // The time is stored for a failed or completing tap too, so the next gap is measured from the
    // last tap of any kind.
    EXPECT_EQ(VorneDebuggerTrigger::lastTapTime, s.now);
  }
  engine::ProcessState::ResetAll();
}

// ---------------------------------------------------------------------------------------------
// What the column shows.

TEST_F(DebuggerTest, TheColumnListsEveryBlockAndRowInOrder) {
  Start();
  EXPECT_EQ(Titles(window), (std::vector<std::string>{"App Info", "SDK Version", "VorneSdk", "Adjust", "Firebase",
                                                      "Firebase Remote Config", ""}));
  using engine::Application;
  // Matched to the blocks by position. The last block has neither title nor rows, hence the empty
  // string among the titles and the empty list here.
  const std::vector<Rows> expected = {
      {{"App Version", Application::version},
       {"Bundle Identifier", Application::identifier},
       {"Platform", Application::platform},
       {Application::engineName + " Version", Application::engineVersion},
       {"Device Model", Application::DeviceModel()},
       {"Operating System", Application::OperatingSystem()}},
      {{"VorneSdk Version", "1.3.0"},
       {"Applovin SDK Version", platform::Sdk::Mediation().SdkVersion()},
       {"Amazon SDK Version", "1.9.1"},
       {"Adjust SDK Version", platform::Sdk::Attribution().SdkVersion()}},
      {{"VorneObject", "Found"},
       {"Initialization Status", "Success"},
       {"VorneAdjust", "Found"},
       {"VorneFirebase", "Found"},
       {"VorneFirebaseRemoteConfig", "Found"},
       {"VorneCrashlytics", kRedNull},  // the test scene authors no crash component
       {"VorneBanner", "Found"},
       {"VorneMrec", "Found"},
       {"VorneInterstitial", "Found"},
       {"VorneRewarded", "Found"},
       {"VorneMonetizationEvent", "Found"}},
      {{"Status", "Enabled"}, {"Adjust SDK Version", platform::Sdk::Attribution().SdkVersion()}},
      {{"FirebaseUserId", platform::StandInKnobs{}.analytics.instanceIdValue}},
      {{"Remote Config Fetch Status", "Success"}},
      {},
  };
  const std::vector<VorneDebuggerBloc*> blocs = window->Blocs();
  // Stops the test when the counts differ, since the loop indexes both lists with one counter.
  ASSERT_EQ(blocs.size(), expected.size());
  for (std::size_t i = 0; i < blocs.size(); ++i) {
    SCOPED_TRACE(blocs[i]->title());
    EXPECT_EQ(RowsOf(blocs[i]), expected[i]);
  }
  // The first block is compared with the same Application values it shows, so an empty value would
  // match itself; this check catches that.
  for (const auto& [label, value] : expected[0]) EXPECT_FALSE(value.empty()) << label;
  // The block templates stay out of the column, asleep.
  EXPECT_FALSE(window->_blocTemplate->gameObject()->activeSelf());
}

TEST_F(DebuggerTest, AMissingComponentReadsNullInRed) {
  vorne::VorneSdkData d = Data();
  // A format with no ad unit id gets no component, so its row reads Null. The ids must be cleared
  // before Start builds the hub from this data.
  d.ANDROID_REWARDED_AD_UNIT_ID.clear();
  d.ANDROID_MREC_AD_UNIT_ID.clear();
  Start(d);
  const Rows rows = RowsOf(BlocNamed(window, "VorneSdk"));
  const auto valueOf = [&](const std::string& label) {
    for (const auto& [l, v] : rows)
      if (l == label) return v;
    // A row that is absent gives a text of its own, so it cannot pass for a component that reads
    // Null.
    return std::string("(no row)");
  };
  EXPECT_EQ(valueOf("VorneRewarded"), kRedNull);
  EXPECT_EQ(valueOf("VorneMrec"), kRedNull);
  EXPECT_EQ(valueOf("VorneBanner"), "Found");
  EXPECT_EQ(valueOf("VorneInterstitial"), "Found");
  // The tag colours the word; the driver and the measure see it without the tag.
  EXPECT_EQ(engine::Text::StripRichText(valueOf("VorneRewarded")), "Null");
}

struct FetchCase {
  const char* name;
  platform::FetchOutcome outcome;
  // Set in every case, also where it must not show: Success and Pending are both given "Error",
  // yet Success shows no reason and Pending shows "Invalid".
  const char* reason;
  const char* text;
};
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

class FetchStatusTest : public DebuggerTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchStatusTest, TheRemoteConfigBlockSaysHowTheFetchEnded) {
  platform::StandInKnobs k = Knobs();
  // The outcome is set in the knobs before Start, since the fetch is answered while the hub starts
  // up.
  k.remoteConfig.fetch = GetParam().outcome;
  k.remoteConfig.failureReason = GetParam().reason;
  Start(Data(), k);
  const VorneDebuggerBloc* bloc = BlocNamed(window, "Firebase Remote Config");
  ASSERT_NE(bloc, nullptr);
  EXPECT_EQ(RowsOf(bloc), (Rows{{"Remote Config Fetch Status", GetParam().text}}));
  // The failure goes under its label, on two lines.
  EXPECT_EQ(bloc->Rows()[0]->stacked(), GetParam().outcome != platform::FetchOutcome::Success);
  // Whatever the status, the debugger is built and watched for.
  EXPECT_NE(hub->DebuggerTrigger(), nullptr);
  // Closed means the window is ready and can be opened; one that was never made ready stays at
  // Opening.
  EXPECT_EQ(window->VisibilityStatus(), WindowVisibilityStatus::Closed);
}

INSTANTIATE_TEST_SUITE_P(Statuses, FetchStatusTest,
                         ::testing::Values(FetchCase{"Success", platform::FetchOutcome::Success, "Error", "Success"},
                                           FetchCase{"FailureError", platform::FetchOutcome::Failure, "Error",
                                                     "<color=red>Failure\nError</color>"},
                                           FetchCase{"FailureThrottled", platform::FetchOutcome::Failure, "Throttled",
                                                     "<color=red>Failure\nThrottled</color>"},
                                           FetchCase{"Pending", platform::FetchOutcome::Pending, "Error",
                                                     "<color=red>Pending\nInvalid</color>"}),
                         ::testing::PrintToStringParamName());

// Init and SetupDebugger are called by hand here, as there is no hub to do it. The first two
// blocks do not depend on the hub; the third ends after its first row, and no later block is
// added.
TEST_F(DebuggerTest, WithoutTheHubTheColumnStopsAtTheHubsRow) {
  platform::Sdk::UseStandIns(Knobs());
  window = VorneDebuggerManager::Create();
  window->Init();
  window->SetupDebugger();
  EXPECT_EQ(Titles(window), (std::vector<std::string>{"App Info", "SDK Version", "VorneSdk"}));
  // The hub's own row says Null without the red tag that the component rows carry.
  EXPECT_EQ(RowsOf(window->Blocs()[2]), (Rows{{"VorneObject", "Null"}}));
  EXPECT_EQ(window->Blocs()[1]->Rows().size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// The window's life.

TEST_F(DebuggerTest, WithTheSettingOffTheWindowIsNeverReadyAndTheGestureOpensNothing) {
  Start(Data(false));
  EXPECT_EQ(window->VisibilityStatus(), WindowVisibilityStatus::Opening);
  EXPECT_EQ(window->Blocs().size(), 7u);  // built all the same
  ASSERT_NE(hub->DebuggerTrigger(), nullptr);
  Seconds(1);
  // The same sequence that opens a ready window: each tap's 2 frames plus 16 make a gap of 0.3 s,
  // so only the setting can be what keeps it shut.
  for (float x : {0.5f, 0.1f, 0.9f, 0.9f}) {
    Tap(x);
    Frames(16);
  }
  EXPECT_EQ(window->VisibilityStatus(), WindowVisibilityStatus::Opening);
  // The canvas stays disabled, so the built blocks are not drawn.
  EXPECT_FALSE(window->gameObject()->GetComponent<engine::Canvas>()->enabled);
}

TEST_F(DebuggerTest, AFetchThatNeverEndsBuildsNothingAndWatchesNothing) {
  platform::StandInKnobs k = Knobs();
  k.remoteConfig.fetch = platform::FetchOutcome::Never;
  // Start still passes, because the hub reports itself initialised without waiting for this fetch.
  // The blocks and the trigger do wait for it, and so neither exists even three seconds later.
  Start(Data(), k);
  Seconds(3);
  EXPECT_TRUE(window->Blocs().empty());
  EXPECT_EQ(hub->DebuggerTrigger(), nullptr);
  EXPECT_EQ(window->VisibilityStatus(), WindowVisibilityStatus::Opening);
}

struct BannerCase {
  const char* name;
  // Both the state the test sets up before opening and the one expected after each closing.
  bool shownAtOpen;
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class DebuggerBannerTest : public DebuggerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(DebuggerBannerTest, HiddenWhileOpenAndBackOnlyIfItShowed) {
  Start();
  if (GetParam().shownAtOpen) VorneSdk::ShowBanner(false);
  Frames(2);
  ASSERT_EQ(VorneSdk::VorneBanner()->IsShown(), GetParam().shownAtOpen);
  window->Open();
  // Open notes whether the banner was showing before it hides it, and Close goes by that note: a
  // banner that was hidden must not appear just because the window was closed.
  EXPECT_EQ(window->_bannerStatusOnOpen, GetParam().shownAtOpen);
  EXPECT_FALSE(VorneSdk::VorneBanner()->IsShown());
  Frames(2);
  window->Close();
  EXPECT_EQ(VorneSdk::VorneBanner()->IsShown(), GetParam().shownAtOpen);
  // Again, with the banner as the first closing left it.
  window->Open();
  // The second round shows that the note is taken afresh at each opening and that closing leaves
  // the banner in a state the next opening reads correctly.
  window->Close();
  EXPECT_EQ(VorneSdk::VorneBanner()->IsShown(), GetParam().shownAtOpen);
}

INSTANTIATE_TEST_SUITE_P(Banner, DebuggerBannerTest,
                         ::testing::Values(BannerCase{"Showing", true}, BannerCase{"Hidden", false}),
                         ::testing::PrintToStringParamName());

TEST_F(DebuggerTest, ALaterCopyRemovesItselfAndTheWindowLastsAcrossScenes) {
  Start();
  engine::Runtime::Get().RegisterScene("Next", [] { engine::GameObject::Create("Thing"); });
  VorneDebuggerManager* second = VorneDebuggerManager::Create();
  // Create still returns a pointer for the later copy, but Instance stays with the first. The copy
  // is gone after the frames below, so the pointer must not be used past this point.
  EXPECT_NE(second, window);
  EXPECT_EQ(VorneDebuggerManager::Instance(), window);
  engine::SceneManager::LoadScene("Next");
  // Gives the scene change and the removal of the copy time to happen before the objects are
  // counted.
  Frames(2);
  EXPECT_EQ(VorneDebuggerManager::Instance(), window);
  EXPECT_EQ(engine::Runtime::Get().FindByPath(VorneDebuggerManager::kObjectName), window->gameObject());
  int windows = 0;
  // The window sits on a root object, so looking through the roots is enough to find a copy left
  // behind.
  for (const auto& root : engine::Runtime::Get().roots())
    if (root->GetComponent<VorneDebuggerManager>()) ++windows;
  EXPECT_EQ(windows, 1);
  window->Open();
  EXPECT_EQ(window->VisibilityStatus(), WindowVisibilityStatus::Opened);
  // Registered scenes outlive the test's world, so the name is taken out again for the tests that
  // follow.
  engine::Runtime::Get().UnregisterScene("Next");
}

// ---------------------------------------------------------------------------------------------
// Layout and buttons.

TEST_F(DebuggerTest, BlocksStackWithoutOverlapAndTheColumnHoldsThemAll) {
  Start();
  window->Open();
  // The corners are read after a frame with the window open, so that the layout pass has placed
  // the blocks.
  Frames(1);
  const std::vector<VorneDebuggerBloc*> blocs = window->Blocs();
  // Higher than any real position, so the first block passes the comparison and sets the bound for
  // the next.
  float previousBottom = 1e30f;
  engine::Vector2 column[4];
  window->_scrollParent->GetWorldCorners(column);
  for (const VorneDebuggerBloc* bloc : blocs) {
    SCOPED_TRACE(bloc->title());
    engine::Vector2 c[4];
    bloc->rectTransform()->GetWorldCorners(c);
    // World y grows upwards; corner 1 is a top corner and corner 0 a bottom one. Equal values
    // pass, so blocks may touch but not overlap.
    EXPECT_LE(c[1].y, previousBottom);  // its top under the block before
    EXPECT_GT(c[1].y, c[0].y);
    // The column's lower edge has to reach below every block, or the last ones could not be
    // scrolled to; 0.01 allows for float rounding.
    EXPECT_GE(c[0].y, column[0].y - 0.01f);
    previousBottom = c[0].y;
    // Each row under the one before, all inside the block.
    float rowBottom = 1e30f;
    for (const VorneDebuggerSlotInfo* row : bloc->Rows()) {
      engine::Vector2 r[4];
      row->rectTransform()->GetWorldCorners(r);
      EXPECT_LE(r[1].y, rowBottom + 0.01f);
      EXPECT_GE(r[0].y, c[0].y - 0.01f);
      rowBottom = r[0].y;
    }
  }
}

TEST(DebuggerRowTest, AShortPairSharesALineAndALongOrSplitValueGoesUnderItsLabel) {
  engine::ProcessState::ResetAll();
  VorneDebuggerManager* window = VorneDebuggerManager::Create();
  // Rows are added straight to the template block, so neither the hub nor a fetch is needed to
  // test the layout of a row.
  VorneDebuggerBloc* bloc = window->_blocTemplate;
  struct Case {
    const char* label;
    std::string value;
    bool stacked;
  };
  // The one-line cases come first because they set the height that the stacked ones are measured
  // against. The fetch failure is short, but its line break alone sends it under the label; the
  // 120 letters go there for their length.
  const Case cases[] = {
      {"Platform", "Linux", false},
      {"VorneRewarded", kRedNull, false},
      {"Remote Config Fetch Status", "<color=red>Failure\nError</color>", true},
      {"Operating System", std::string(120, 'x'), true},
      {"Device Model", [] {  // one long word of two-byte letters, cut between letters
         std::string v;
         // Each letter is two bytes, 160 in all, so a cut made at an arbitrary byte could split a
         // letter and leave broken UTF-8.
         for (int i = 0; i < 80; ++i) v += "\xc3\xbc";
         return v;
       }(),
       true},
  };
  float oneLine = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VorneDebuggerSlotInfo* row = bloc->AddSlotInfo(c.label, c.value);
    ASSERT_NE(row, nullptr);
    // Layout both returns the row's height and decides whether it is stacked, so stacked() is read
    // only after it.
    const float h = row->Layout(VorneDebuggerBloc::kWidth, false);
    EXPECT_EQ(row->stacked(), c.stacked);
    if (!c.stacked) oneLine = h;
    else EXPECT_GT(h, 1.5f * oneLine);
  }
  engine::ProcessState::ResetAll();
}

struct SceneCase {
  const char* name;
  bool registered;
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class AdTestButtonTest : public DebuggerTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(AdTestButtonTest, LoadsTheAdTestSceneByNameAndClosesWhenItCan) {
  Start();
  // The scene registry outlives a test's world.
  engine::Runtime::Get().UnregisterScene(VorneDebuggerManager::kAdTestScene);
  if (GetParam().registered)
    engine::Runtime::Get().RegisterScene(VorneDebuggerManager::kAdTestScene, [] { engine::GameObject::Create("AdTest"); });
  window->Open();
  engine::LogCapture log;
  window->OpenAdTestScene();
  // The load is not complete when the button's call returns; the active scene is read after two
  // frames.
  Frames(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName() == "AdTestScene", GetParam().registered);
  // The window closes only when the scene can be loaded. Otherwise it stays open, the active scene
  // does not change and the failure is logged.
  EXPECT_EQ(window->VisibilityStatus(),
            GetParam().registered ? WindowVisibilityStatus::Closed : WindowVisibilityStatus::Opened);
  EXPECT_EQ(log.Contains("Scene 'AdTestScene' couldn't be loaded"), !GetParam().registered);
  engine::Runtime::Get().UnregisterScene(VorneDebuggerManager::kAdTestScene);
}

INSTANTIATE_TEST_SUITE_P(Scene, AdTestButtonTest,
                         ::testing::Values(SceneCase{"Registered", true}, SceneCase{"Missing", false}),
                         ::testing::PrintToStringParamName());

TEST_F(DebuggerTest, TheMediationButtonAsksForTheSdksOwnDebugger) {
  Start();
  window->OpenMaxMediationDebuggger();
  EXPECT_EQ(platform::ServiceEvents::Calls("mediation", "ShowMediationDebugger").size(), 1u);
}

}  // namespace
