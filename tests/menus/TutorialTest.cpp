// The tutorial pop-up of the main menu: opening at page 1, one page per press while a page
// changes, the arrows and the finger of the last page, closing.
#include "MenusFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/StaticLanguage.h"
#include "presentation/TutorialManager.h"

using namespace engine;
using namespace kavo;

namespace {

// Drives the tutorial through its button or by calling the manager directly, and checks what the
// pop-up shows after each step. The fixture opens the main menu and lets it run before looking up
// the manager. Opening, page changes and closing take time, so the tests run frames between a call
// and the checks that depend on its end.
class Tutorial : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    Open("MainMenu");
    Frames(90);
    tm = Manager<TutorialManager>("MenuManager");
    ASSERT_NE(tm, nullptr);
  }
  std::string Picture() const { return tm->TutoImage->GetComponent<Image>()->sprite; }
  TutorialManager* tm = nullptr;
};

TEST_F(Tutorial, OpensAtPageOneFromTheMenusButton) {
  Tap(Find("Canvas/SafeArea/ButtonTuto"));
  EXPECT_TRUE(tm->tutoOpened);
  EXPECT_FALSE(tm->TutoButton->GetComponent<Button>()->interactable);
  Frames(30);
  EXPECT_EQ(tm->TutoBody->rectTransform()->anchoredPosition, (Vector2{0, 30}));
  EXPECT_EQ(tm->tutoTitleText->text, "TUTORIAL");
  EXPECT_EQ(tm->tutoText->text, StaticLanguage::tutorialSentence[0]);
  // The label counts from 1 while tutoView counts from 0, so view 0 reads "1".
  EXPECT_EQ(tm->viewText[0]->text, "1");
  EXPECT_EQ(Picture(), "tutorial/page1");
  EXPECT_FALSE(tm->LeftArrow->activeSelf());
  EXPECT_TRUE(tm->RightArrow->activeSelf());
}

TEST_F(Tutorial, APressWhileThePageChangesIsIgnoredAndTheLastPageShowsTheFinger) {
  tm->OpenTutorial();
  Frames(30);
  tm->NextTuto();
  // Six frames are well inside the change, which lasts about 48 frames at 60 a second; the 50
  // frames after the second press outlast it.
  Frames(6);
  tm->NextTuto();  // during the 0.8 s change
  Frames(50);
  // Had the second press counted, the view would be 2 by now.
  EXPECT_EQ(tm->tutoView, 1);
  EXPECT_EQ(tm->viewText[0]->text, "2");
  EXPECT_TRUE(tm->LeftArrow->activeSelf());
  EXPECT_TRUE(tm->RightArrow->activeSelf());
  tm->NextTuto();
  Frames(50);
  EXPECT_EQ(tm->tutoView, 2);
  EXPECT_EQ(Picture(), "tutorial/page3");
  EXPECT_FALSE(tm->RightArrow->activeSelf());
  EXPECT_TRUE(tm->TutoFinger->activeSelf());
  // Being active is not enough: the finger must also have reached full opacity.
  EXPECT_FLOAT_EQ(tm->TutoFinger->GetComponent<Image>()->color.a, 1);
  tm->PreviousTuto();
  Frames(50);
  EXPECT_EQ(tm->tutoView, 1);
  // Going back from the last page hides the finger again and brings back the right arrow.
  EXPECT_FALSE(tm->TutoFinger->activeSelf());
  EXPECT_TRUE(tm->LeftArrow->activeSelf());
  EXPECT_TRUE(tm->RightArrow->activeSelf());
}

TEST_F(Tutorial, ClosingPutsItAwayAndItReopensAtPageOne) {
  tm->OpenTutorial();
  Frames(30);
  // Moves off the first page before closing, so that the reopening check can tell a reset from a
  // page that never changed.
  tm->NextTuto();
  Frames(50);
  tm->CloseTutorial();
  Frames(45);
  EXPECT_FALSE(tm->tutoOpened);
  EXPECT_FALSE(tm->TutoContainer->activeSelf());
  EXPECT_TRUE(tm->TutoButton->GetComponent<Button>()->interactable);
  tm->OpenTutorial();
  // Checked without running a frame: OpenTutorial itself resets the page and its text at once.
  EXPECT_EQ(tm->tutoView, 0);
  EXPECT_EQ(tm->tutoText->text, StaticLanguage::tutorialSentence[0]);
}

}  // namespace
