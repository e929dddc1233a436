// The rating prompt against the stand-in store: preparations that end with an error code,
// launches the player answers on the sheet, launch errors and a request whose result cannot be
// taken. Each prepared request serves one launch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "platform/StandInReviewSheet.h"
#include "services/VorneAppRating.h"

namespace {

using platform::ReviewErrorCode;

// Drives the rating component frame by frame and judges it by three traces: the sheet as
// ProcessState shows it, the store calls in ServiceEvents and the captured log. Rating builds a
// new hub for one set of store knobs, the tests then preload or prompt and run frames, and Answer
// taps the sheet where a player's reply is needed. Tests that loop over cases reset the process
// state before each one, because the call counts they expect are exact totals for a single case.
class AppRatingTest : public AdsTest {
 protected:
  // A hub awake with the store's knobs; its rating component.
  vorne::VorneAppRating* Rating(const platform::StandInKnobs::Store& store = {}) {
    platform::StandInKnobs k = Knobs();
    // This replaces the whole store block, so the app name has to be set after it or it would be
    // lost.
    k.store = store;
    k.store.reviewAppName = "Test App";
    // The knobs go in before the hub is built, so that its services start on them.
    platform::Sdk::UseStandIns(k);
    BuildHub();
    return vorne::VorneSdk::VorneAppRatingComponent();
  }
  // Returns a copy, null when no sheet is up. A copy taken before a tap does not change, so
  // callers fetch the sheet again to see an effect.
  static nlohmann::json Sheet() { return (*engine::ProcessState::Show("StoreReview"))["sheet"]; }
  static std::size_t Calls(const char* call) { return platform::ServiceEvents::Count("store", call); }
  // The store's calls of this run, in order.
  static std::vector<std::string> StoreCalls() {
    std::vector<std::string> out;
    for (const auto& e : platform::ServiceEvents::All())
      if (e["sdk"] == "store") out.push_back(e["call"].get<std::string>());
    return out;
  }
  static void Answer(const std::string& how) {
    // One copy serves for all the rectangles. The ASSERT below leaves only Answer, not the test
    // that called it.
    const nlohmann::json sheet = Sheet();
    ASSERT_TRUE(sheet.is_object());
    if (how == "submit") {
      // Index 3 is the fourth star, hence a rating of 4. The star comes first because the sheet
      // opens with submit disabled.
      TapRect(sheet["stars"][3]);
      EXPECT_EQ(Sheet()["rating"], 4);
      TapRect(sheet["submit"]);
    } else if (how == "not now") {
      TapRect(sheet["notNow"]);
    } else if (how == "back key") {
      engine::Input::QueueKey("Escape");
      Frames(1);
    } else {
      // Above the card, on the dimmed game.
      const nlohmann::json card = sheet["card"];
      // The strip starts 120 above the card's top and is 100 high, so it ends 20 short of the card
      // and the tap cannot land on it.
      TapRect(nlohmann::json{card[0], card[1].get<float>() - 120, card[2], 100});
    }
    Frames(3);
  }
};

TEST_F(AppRatingTest, AlwaysWantsToBeShown) {
  EXPECT_TRUE(Rating()->ShouldDisplayAppRating());
}

TEST_F(AppRatingTest, APreparationEndingWithAnErrorCodeShowsAndWritesNothingAndIsTriedAgain) {
  for (ReviewErrorCode code : {ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NetworkUnavailable, ReviewErrorCode::ErrorRequestingFlow}) {
    SCOPED_TRACE(platform::ReviewErrorCodeName(code));
    engine::ProcessState::ResetAll();
    platform::StandInKnobs::Store store;
    store.reviewRequestError = code;
    // At 60 frames a second this is about 12 frames, so the 30 run after each call outlast it.
    store.reviewDelay = 0.2f;
    vorne::VorneAppRating* rating = Rating(store);
    // Capturing starts after the hub is built, which keeps its start-up lines out of the exact
    // count below.
    engine::LogCapture log;
    bool completed = false;
    rating->PreloadAndroidAppReview([&completed] { completed = true; });
    Frames(30);
    // An error code drops the callback, unlike a result that raises, after which the callback
    // still runs.
    EXPECT_FALSE(completed);
    rating->ShowAppReview();
    Frames(30);
    EXPECT_FALSE(rating->HasPreparedRequest());
    EXPECT_TRUE(Sheet().is_null());
    // One request from the preload and one from the prompt, which found nothing held and asked
    // again.
    EXPECT_EQ(Calls("RequestReviewFlow"), 2u);
    EXPECT_EQ(Calls("LaunchReviewFlow"), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);  // only the prompt's own line
    EXPECT_TRUE(log.Contains("App review request meet requirements to be displayed"));
  }
}

TEST_F(AppRatingTest, ALaunchTheSheetEndsSpendsTheRequestAndTheNextPromptPreparesAnother) {
  for (const std::string how : {"submit", "not now", "outside", "back key"}) {
    SCOPED_TRACE(how);
    engine::ProcessState::ResetAll();
    vorne::VorneAppRating* rating = Rating();
    engine::LogCapture log;
    rating->ShowAppReview();
    Frames(3);
    const nlohmann::json sheet = Sheet();
    ASSERT_TRUE(sheet.is_object());
    EXPECT_EQ(sheet["appName"], "Test App");
    EXPECT_FALSE(sheet["submitEnabled"].get<bool>());
    EXPECT_TRUE(rating->HasPreparedRequest());  // held until the flow ends
    Answer(how);
    EXPECT_TRUE(Sheet().is_null());
    EXPECT_FALSE(rating->HasPreparedRequest());
    EXPECT_TRUE(LinesWith(log, "Error").empty());

    // The answer reaches the record only.
    const auto answers = platform::ServiceEvents::Calls("store", "ReviewSheetAnswered");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["args"]["answer"], how == "submit" ? "submitted" : "dismissed");
    // A dismissed answer may carry no stars, and then the default of 0 is compared.
    EXPECT_EQ(answers[0]["args"].value("stars", 0), how == "submit" ? 4 : 0);

    rating->ShowAppReview();
    Frames(3);
    EXPECT_TRUE(Sheet().is_object());
    // The first five calls are the complete first round. The second round stops at its launch,
    // since its sheet is still open and unanswered.
    EXPECT_EQ((std::vector<std::string>{"RequestReviewFlow", "RequestReviewFlowCompleted", "LaunchReviewFlow", "ReviewSheetAnswered",
                                        "LaunchReviewFlowCompleted", "RequestReviewFlow", "RequestReviewFlowCompleted", "LaunchReviewFlow"}),
              StoreCalls());
    // Index 1 is the second launch. Its request number 2 shows that the spent request was not
    // launched again.
    EXPECT_EQ(platform::ServiceEvents::Calls("store", "LaunchReviewFlow")[1]["args"]["request"], 2);
  }
}

TEST_F(AppRatingTest, APreparedRequestIsLaunchedWithoutPreparingAgain) {
  vorne::VorneAppRating* rating = Rating();
  // A counter rather than a flag, so that a callback run twice would fail the test.
  int completed = 0;
  rating->PreloadAndroidAppReview([&completed] { ++completed; });
  Frames(2);
  EXPECT_EQ(completed, 1);
  ASSERT_TRUE(rating->HasPreparedRequest());
  rating->ShowAppReview();
  Frames(2);
  EXPECT_EQ(Calls("RequestReviewFlow"), 1u);
  EXPECT_TRUE(Sheet().is_object());
}

TEST_F(AppRatingTest, ALaunchErrorIsAWarningWithTheCodesName) {
  struct Case {
    ReviewErrorCode code;
    const char* line;
  };
  const Case cases[] = {
      {ReviewErrorCode::ErrorLaunchingFlow, "Error launching review flow: ErrorLaunchingFlow"},
      {ReviewErrorCode::PlayStoreNotFound, "Error launching review flow: PlayStoreNotFound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine::ProcessState::ResetAll();
    platform::StandInKnobs::Store store;
    // Only the launch is set to fail. The preparation succeeds, so the prompt gets as far as
    // launching.
    store.reviewLaunchError = c.code;
    vorne::VorneAppRating* rating = Rating(store);
    engine::LogCapture log;
    rating->ShowAppReview();
    Frames(5);
    EXPECT_TRUE(Sheet().is_null());
    // A failed launch spends the request just as an answered sheet does.
    EXPECT_FALSE(rating->HasPreparedRequest());
    // One line with "Error" in all and one with the expected text, so they are the same line.
    ASSERT_EQ(LinesWith(log, "Error").size(), 1u);
    EXPECT_EQ(log.Count(c.line), 1u);
    EXPECT_EQ(log.Lines().back().level, engine::LogLevel::Warning);
  }
}

TEST_F(AppRatingTest, AResultThatCannotBeTakenIsAWarningLeavesNoRequestAndStillCompletes) {
  platform::StandInKnobs::Store store;
  store.reviewResultRaises = true;
  vorne::VorneAppRating* rating = Rating(store);
  engine::LogCapture log;
  bool completed = false;
  rating->PreloadAndroidAppReview([&completed] { completed = true; });
  Frames(2);
  // The callback means that the preparation is over, not that a request is held, so the next check
  // is needed as well.
  EXPECT_TRUE(completed);
  EXPECT_FALSE(rating->HasPreparedRequest());
  EXPECT_EQ(log.Count("Error getting review info: The review request could not be read"), 1u);

  // The prompt goes on to launch with no request, which the store refuses.
  rating->ShowAppReview();
  Frames(4);
  EXPECT_EQ(log.Count("Error launching review flow: InvalidRequest"), 1u);
  EXPECT_TRUE(Sheet().is_null());
}

}  // namespace
