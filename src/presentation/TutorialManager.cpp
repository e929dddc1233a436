/*
 * Drives the tutorial pop-up: each public call checks and updates the state, then starts a routine
 * for the timed part. tutoOpened stays set from the opening until Hide has finished, and tutoAnim
 * covers a page change, so repeated taps do not start overlapping openings or page turns. SetText
 * must run before SetFontSize, which measures with the text and font it assigns, and before
 * opening, since it finds the page-number labels.
 */
#include "presentation/TutorialManager.h"

#include "engine/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "presentation/Curves.h"
#include "presentation/SoundManager.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

namespace {

void Play(const std::string& sound) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(sound, 1);
}

void SetShown(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

void TutorialManager::SetButton(GameObject* g, bool on) {
  if (auto* b = g ? g->GetComponent<Button>() : nullptr) b->interactable = on;
}

void TutorialManager::SetText() {
  for (int i = 0; i < 3; ++i) {
    // The labels are the first three children of ViewBody; a missing one stays null and is
    // skipped. Only the first is given the page number later.
    GameObject* child = ViewBody ? ViewBody->GetChild(i) : nullptr;
    viewText[static_cast<std::size_t>(i)] = child ? child->GetComponent<Text>() : nullptr;
  }
  if (tutoTitleText) tutoTitleText->text = StaticLanguage::tutorialTitle;
  // Uses the current page, so filling the texts again does not turn back to page 1.
  if (tutoText) tutoText->text = StaticLanguage::tutorialSentence[static_cast<std::size_t>(tutoView)];
  // TutoTitleText is the title's object, while tutoTitleText is the text component.
  if (TutoTitleText) TutoTitleText->rectTransform()->anchoredPosition = {0, StaticLanguage::styleLanguage == StaticLanguage::kNotoStyle ? 0.f : 2.f};
  for (Text* t : {tutoTitleText, tutoText, viewText[0], viewText[1], viewText[2]})
    if (t) t->font = StaticLanguage::font;
  if (StaticLanguage::language == "Arabic" && tutoTitleText) tutoTitleText->alignment = TextAnchor::UpperCenter;
}

void TutorialManager::SetFontSize() {
  // One size serves all pages, so the sentence does not change size when the page turns. Length is
  // counted in code points, since "é" takes two bytes but is one character. On a tie the earlier
  // page wins.
  std::size_t longest = 0;
  for (std::size_t i = 1; i < StaticLanguage::tutorialSentence.size(); ++i)
    if (utf8::Decode(StaticLanguage::tutorialSentence[i]).size() > utf8::Decode(StaticLanguage::tutorialSentence[longest]).size())
      longest = i;
  if (tutoTitleText) tutoTitleText->fontSize = StaticLanguage::SetFontSize(tutoTitleText->text, tutoTitleText, 1);
  if (tutoText) tutoText->fontSize = StaticLanguage::SetFontSize(StaticLanguage::tutorialSentence[longest], tutoText, 2);
  // Arabic uses fixed sizes, which replace the fitted ones set just above.
  if (StaticLanguage::language == "Arabic") {
    if (tutoTitleText) tutoTitleText->fontSize = 32;
    if (tutoText) tutoText->fontSize = 18;
  }
}

void TutorialManager::SetScale(float scale) {
  if (TutoBody) TutoBody->transform()->localScale = {scale, scale, 1};
}

void TutorialManager::OpenTutorial() {
  // This also ignores a tap while the pop-up is still sliding out.
  if (tutoOpened) return;
  // The opening button and the settings backdrop stay off until Hide ends; the pop-up's own
  // backdrop comes back as soon as Show has finished the slide.
  SetButton(TutoButton, false);
  SetButton(TutoBG, false);
  if (!StaticData::isMenuScene) SetButton(settingsBackdrop, false);
  tutoOpened = true;
  Play("open");
  SetShown(LeftArrow, false);
  SetShown(RightArrow, true);
  SetShown(TutoFinger, false);
  tutoView = 0;
  if (auto* img = TutoImage ? TutoImage->GetComponent<Image>() : nullptr) img->sprite = tutoSprite[0];
  if (tutoText) tutoText->text = StaticLanguage::tutorialSentence[0];
  if (viewText[0]) viewText[0]->text = "1";
  StartCoroutine(Show());
}

Routine TutorialManager::Show() {
  // The card is placed at its starting point before the container is switched on, so it is not
  // seen at its old position.
  if (TutoBody) TutoBody->rectTransform()->anchoredPosition = {500, 30};
  SetShown(TutoContainer, true);
  if (TutoBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(TutoBody, {0, 30}, Curves::MoveWithBounce(), 0.4f));
  // The backdrop fades in on the menu and for the first tutorial, whose flag is used up here;
  // otherwise it appears at once.
  if (StaticData::showFirstTuto || StaticData::isMenuScene) {
    StaticData::showFirstTuto = false;
    if (TutoBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(TutoBG, true, 0.6f, 0.7f));
  } else {
    SetShown(TutoBG, true);
  }
  // Matches the card's slide, not the longer backdrop fade.
  co_await Seconds(0.4f);
  SetButton(TutoBG, true);
}

void TutorialManager::NextTuto() {
  // Dropping the tap at the last page and during a change keeps tutoView between 0 and 2, a valid
  // index for the pictures and sentences.
  if (tutoView == kPages - 1 || tutoAnim) return;
  ++tutoView;
  StartCoroutine(ChangePage(true));
}

void TutorialManager::PreviousTuto() {
  if (tutoView == 0 || tutoAnim) return;
  --tutoView;
  StartCoroutine(ChangePage(false));
}

Routine TutorialManager::ChangePage(bool right) {
  // A copy, because Hide may set tutoView back to 0 while this routine waits.
  const int p = tutoView;
  Play("switch");
  tutoAnim = true;
  if (InstruBody) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(InstruBody, false, 0, 0.4f));
  if (right && p == 2) SetShown(RightArrow, false);
  // Only page 3 shows the finger, so it fades out when paging back from there to page 2.
  if (!right && p == 1 && TutoFinger) StartCoroutine(StaticMove::ChangeUIObjectOpacity(TutoFinger, false, 0, 0.4f));
  if (!right && p == 0) SetShown(LeftArrow, false);
  // The content is swapped at the halfway point, when it has faded out, and then fades in again.
  co_await Seconds(0.4f);
  if (viewText[0]) viewText[0]->text = std::to_string(p + 1);
  if (tutoText) tutoText->text = StaticLanguage::tutorialSentence[static_cast<std::size_t>(p)];
  if (auto* img = TutoImage ? TutoImage->GetComponent<Image>() : nullptr) img->sprite = tutoSprite[static_cast<std::size_t>(p)];
  if (p == 2) SetShown(RightArrow, false);
  if (p == 0) SetShown(LeftArrow, false);
  if (InstruBody) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(InstruBody, true, 1, 0.4f));
  if (p == 2 && TutoFinger) StartCoroutine(StaticMove::ChangeUIObjectOpacity(TutoFinger, true, 1, 0.4f));
  // Page 2 needs both arrows: coming from page 1 the left one was hidden, coming from page 3 the
  // right one.
  if (p == 1) SetShown(right ? LeftArrow : RightArrow, true);
  co_await Seconds(0.4f);
  tutoAnim = false;
}

void TutorialManager::CloseTutorial() {
  if (!tutoOpened) return;
  SetButton(TutoBG, false);
  // tutoOpened is still true until Hide ends, so switching off both buttons is what keeps a second
  // tap from starting another Hide.
  SetButton(TutoClose, false);
  StartCoroutine(Hide());
}

Routine TutorialManager::Hide() {
  Play("close");
  if (TutoBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(TutoBG, false, 0, 0.7f));
  if (TutoBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(TutoBody, {-500, 30}, Curves::LeaveWithBounce(), 0.4f));
  // Waits for the longer of the two tweens, the 0.7 s fade, before the container goes off.
  co_await Seconds(0.7f);
  tutoView = 0;
  SetShown(TutoContainer, false);
  tutoOpened = false;
  SetButton(TutoButton, true);
  SetButton(TutoBG, true);
  SetButton(TutoClose, true);
  if (!StaticData::isMenuScene) SetButton(settingsBackdrop, true);
}

void TutorialManager::Inspect(Fields& f) const {
  f.Add("tutoView", tutoView);
  f.Add("tutoOpened", tutoOpened);
  f.Add("tutoAnim", tutoAnim);
}

}  // namespace kavo
