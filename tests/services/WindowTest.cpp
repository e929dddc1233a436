// The kit's window base: the status sequence, refusals out of order, observers, the lock and
// the scaler's match for the screen's shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "services/windows/WindowImpl.h"

namespace {

using vorne::WindowVisibilityStatus;
using S = WindowVisibilityStatus;

// A window whose opening and closing finish only when told, as an animated one would.
class SlowWindow : public engine::ComponentOf<SlowWindow, vorne::WindowImpl> {
 public:
  static constexpr const char* kTypeName = "SlowWindow";
  // While false, the base class finishes inside the Open or Close call. While true, the overrides
  // do nothing and the window stays Opening or Closing until one of the Finish methods is called.
  bool slow = false;
  void FinishOpening() { WindowOpened(true); }
  void FinishClosing() { WindowClosed(); }

 protected:
  void OpenInternal(bool interactable) override {
    if (!slow) WindowImpl::OpenInternal(interactable);
  }
  void CloseInternal() override {
    if (!slow) WindowImpl::CloseInternal();
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::ResetAll();
    // The object's name matters: the window's log line is expected to read "Opening TestWindow".
    root_ = engine::Canvas::Create("TestWindow", 100);
    group_ = root_->AddComponent<engine::CanvasGroup>();
    auto* content = engine::GameObject::Create("Content", root_, true);
    content->AddComponent<engine::CanvasScaler>();
    window_ = root_->AddComponent<SlowWindow>();
    // Attached before Init so that the Closed event raised by Init is recorded too. The status is
    // read during the raise, so seen_ holds what an observer would find at that moment.
    window_->AddVisibilityStatusObserver([this](vorne::IWindow* w) { seen_.push_back(w->VisibilityStatus()); });
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    // The scaler test changes the screen size, so it is put back for whatever runs next.
    engine::Screen::SetSize(450, 975);
  }

  engine::GameObject* root_ = nullptr;
  engine::CanvasGroup* group_ = nullptr;
  SlowWindow* window_ = nullptr;
  std::vector<S> seen_;
};

TEST_F(WindowTest, StatusFollowsTheSequenceAndIgnoresCallsOutOfOrder) {
  // A new window already reads Opening although nothing has opened it; Init is what moves it to
  // Closed.
  EXPECT_EQ(window_->VisibilityStatus(), S::Opening);
  window_->Open();  // never initialised: refused
  EXPECT_TRUE(seen_.empty());

  window_->Init();
  EXPECT_EQ(seen_, std::vector<S>{S::Closed});
  EXPECT_FALSE(window_->canvas()->enabled);
  EXPECT_FALSE(group_->enabled);

  struct Step {
    const char* call;
    std::vector<S> events;  // raised by that call
    S after;
  };
  // The steps share one window, so each starts from the status the step before it left. Reordering
  // the rows changes what they expect.
  const Step steps[] = {
      {"Close", {}, S::Closed},  // already closed
      {"Open", {S::Opening, S::Opened}, S::Opened},
      {"Open", {}, S::Opened},  // not closed
      {"Close", {S::Closing, S::Closed}, S::Closed},
      {"Close", {}, S::Closed},
      {"Open", {S::Opening, S::Opened}, S::Opened},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.call);
    seen_.clear();
    engine::LogCapture log;
    if (std::string(s.call) == "Open") window_->Open();
    else window_->Close();
    EXPECT_EQ(seen_, s.events);
    EXPECT_EQ(window_->VisibilityStatus(), s.after);
    // Only a real opening writes its line; a refused one writes nothing.
    EXPECT_EQ(log.Count("Opening TestWindow"), s.events.size() == 2 && s.events[0] == S::Opening ? 1u : 0u);
  }
  EXPECT_TRUE(window_->canvas()->enabled);
  EXPECT_TRUE(group_->interactable);
  EXPECT_TRUE(group_->blocksRaycasts);
}

TEST_F(WindowTest, AWindowStillOpeningCanBeClosedAndAClosingOneCannotReopen) {
  window_->slow = true;
  window_->Init();
  // Drops the Closed event from Init, leaving what Open and Close raise.
  seen_.clear();
  window_->Open();
  EXPECT_EQ(seen_, std::vector<S>{S::Opening});
  window_->Close();
  // Opened is missing on purpose: closing a window that is still opening goes straight to Closing.
  EXPECT_EQ(seen_, (std::vector<S>{S::Opening, S::Closing}));
  // The controls go inert when the closing begins, not when it ends, so a closing window takes no
  // presses.
  EXPECT_FALSE(group_->interactable);
  EXPECT_FALSE(group_->blocksRaycasts);
  window_->Open();  // still closing
  window_->Close();
  EXPECT_EQ(window_->VisibilityStatus(), S::Closing);
  window_->FinishClosing();
  EXPECT_EQ(window_->VisibilityStatus(), S::Closed);
  // Accepted now that the closing has finished; slow then holds the window at Opening.
  window_->Open();
  EXPECT_EQ(window_->VisibilityStatus(), S::Opening);
}

TEST_F(WindowTest, ObserversRunInAttachOrderAndOnesAttachedDuringARaiseWaitForTheNext) {
  std::vector<std::string> calls;
  vorne::IWindow::ObserverHandle late = 0;
  window_->AddVisibilityStatusObserver([&](vorne::IWindow*) {
    calls.push_back("a");
    // Attaching from inside a raise must not disturb the raise that is running. The test for zero
    // keeps it to one attachment, which relies on a real handle never being 0.
    if (!late) late = window_->AddVisibilityStatusObserver([&](vorne::IWindow*) { calls.push_back("late"); });
  });
  const auto b = window_->AddVisibilityStatusObserver([&](vorne::IWindow*) { calls.push_back("b"); });
  window_->Init();
  // Init raises one event, and the observer attached during it is not called yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

  calls.clear();
  EXPECT_TRUE(window_->RemoveVisibilityStatusObserver(b));
  // The handle is spent after the first removal, so a second one reports false.
  EXPECT_FALSE(window_->RemoveVisibilityStatusObserver(b));
  window_->Open();  // Opening, then Opened
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late", "a", "late"}));
}

TEST_F(WindowTest, TheLockLeavesTheStatusAndUnlockingMakesControlsLiveWhateverWasAuthored) {
  // Set before Init, so it counts as the authored state.
  group_->interactable = false;  // authored inert
  window_->Init();
  window_->Open();
  // Opening keeps the authored value instead of forcing the controls live.
  EXPECT_FALSE(group_->interactable);
  window_->ToggleLock(false);
  // Unlocking does not go back to the authored false; it sets true.
  EXPECT_TRUE(group_->interactable);
  window_->ToggleLock(true);
  EXPECT_FALSE(group_->interactable);
  EXPECT_EQ(window_->VisibilityStatus(), S::Opened);
}

TEST_F(WindowTest, TheScalerMatchesWidthOnTallScreensAndHeightOnWideOnes) {
  struct Case {
    int w, h;
    float match;
  };
  // Reference 1080 x 1920 (9:16): a 9:19.5 phone is taller, a 3:4 tablet wider.
  for (const Case c : {Case{900, 1950, 0}, Case{450, 975, 0}, Case{1536, 2048, 1}, Case{1080, 1920, 1}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(vorne::WindowImpl::MatchFor(static_cast<float>(c.w), static_cast<float>(c.h), 1080, 1920), c.match);
    engine::Screen::SetSize(c.w, c.h);
    // The canvas has to take the new screen size before Init works out the match.
    root_->GetComponent<engine::Canvas>()->Fit();
    // A fresh window for each size, because the match is read after that window's own Init.
    auto* win = root_->AddComponent<SlowWindow>();
    win->Init();
    EXPECT_EQ(win->scaler()->matchWidthOrHeight, c.match);
    // The screen in reference units keeps the matched side at its reference length.
    const engine::Vector2 size = win->scaler()->ReferenceSize();
    // With 900 x 1950 the scale is 900 / 1080 = 0.833, so the size is 1080 x 2340. With 1536 x
    // 2048 it is 2048 / 1920 = 1.067, which gives 1440 x 1920.
    if (c.match == 0) EXPECT_NEAR(size.x, 1080, 0.01);
    else EXPECT_NEAR(size.y, 1920, 0.01);
    // ...and, scaled back, covers the canvas exactly.
    engine::Vector2 corners[4];
    win->scaler()->rectTransform()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0, 0.01);
    EXPECT_NEAR(corners[2].x, engine::Canvas::Width(), 0.01);
    EXPECT_NEAR(corners[2].y, engine::Canvas::Height(), 0.01);
  }
}

TEST(CanvasScalerTest, BlendsWidthAndHeightOnALogScale) {
  engine::CanvasScaler s;
  s.referenceResolution = {1000, 2000};
  // The logarithms are averaged: log2 of 2 is 1 and log2 of 0.5 is -1, so the mean is 0 and the
  // scale 1. A plain average would give 1.25.
  s.matchWidthOrHeight = 0.5f;
  // 2x by width and 0.5x by height meet at 1x.
  EXPECT_NEAR(s.ScaleFactorFor(2000, 1000), 1, 1e-5);
  s.matchWidthOrHeight = 0;
  EXPECT_NEAR(s.ScaleFactorFor(2000, 1000), 2, 1e-5);
  s.matchWidthOrHeight = 1;
  EXPECT_NEAR(s.ScaleFactorFor(2000, 1000), 0.5, 1e-5);
  // This mode ignores the match, which is still 1 and would otherwise give 0.5.
  s.uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  EXPECT_EQ(s.ScaleFactorFor(2000, 1000), 1);
}

}  // namespace
