// The board screen after the last cell is covered: the star rating, the save, and the win
// screen with its stars, percentage, unlock notice and crown.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/BoardManager.h"
#include "board/ShinyStar.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "level/LevelNumbering.h"
#include "presentation/Curves.h"
#include "presentation/ParticleUI.h"
#include "presentation/SoundManager.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"
#include "state/LevelLabels.h"
#include "state/SaveManager.h"
#include "state/StarRating.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

namespace {

// Passes null through, so a missing object can be tested in the same if that fetches its
// rectangle.
RectTransform* Rect(GameObject* g) { return g ? g->rectTransform() : nullptr; }

void SetAlpha(GameObject* g, float a) {
  if (!g) return;
  if (auto* img = g->GetComponent<Image>()) img->color.a = a;
}

}  // namespace

// Tells the session how much time has passed and whether the hints are locked, then draws the glow
// step it returns.
void BoardManager::Update() { ShowGlow(session_.Tick(Time::deltaTime, !StaticData::hintUnlocked)); }

// Takes the rating and the end-of-pack decision from the session, fills in the figures, and leaves
// saving and showing to WinScreen.
void BoardManager::Win(int hints, int moves, int blocks) {
  const WinDecision decision = session_.Win(hints, moves, blocks);
  const int stars = decision.stars;
  PrepareWinScreen(moves, hints);
  if (!decision.lastOfPack) {
    StaticData::onTheRoadAgain = true;
  } else {
    StaticData::onTheRoadAgain = false;
    // Set before WinScreen starts because that routine reads it to choose the crown over the
    // continue button. ContinueSequence reads it later to choose the pack menu.
    StaticData::showCrownReward = true;
  }
  Debug::Log("Board: " + std::to_string(stars) + (stars == 1 ? " star" : " stars") + " for " +
             std::to_string(moves) + " moves and " + std::to_string(hints) + " hints");
  StartCoroutine(WinScreen(stars));
}

// Splits the level time into whole minutes and seconds, both rounded down: 125.7 s gives 2 and 5.
// There is no hour part, so 3725 s gives 62 minutes and 5 seconds.
void BoardManager::PrepareWinScreen(int moves, int hints) {
  if (movesText) movesText->text = std::to_string(moves);
  if (hintsText) hintsText->text = std::to_string(hints);
  const float timer = session_.levelTime();
  const int m = static_cast<int>(std::floor(timer / 60));
  const int s = static_cast<int>(std::floor(timer - 60.0f * static_cast<float>(m)));
  if (minutesText) minutesText->text = LevelLabels::TwoDigits(m);
  if (secondsText) secondsText->text = LevelLabels::TwoDigits(s);
}

void BoardManager::PrepareWinPercent(float percent) {
  if (winPercent) winPercent->text = LevelLabels::PercentText(std::clamp(percent, 0.0f, 100.0f));
}

// Here stars is the gain of this win, not its rating, and _stars_total must already include it;
// WinScreen therefore calls this after SaveLevel.
void BoardManager::CheckUnlockStage(int stars) {
  if (const auto pack = BoardSession::UnlockedPack(StaticData::_stars_total, stars, StaticData::stageUnlock)) {
    showUnlockPopUp = true;
    if (unlockText) {
      unlockText->text = *pack;
      unlockText->fontSize = StaticLanguage::SetFontSize(*pack, unlockText, 1);
    }
  }
  // Tests the member and not the pack just found, so a notice already due is shown as well.
  if (showUnlockPopUp && UnlockContainer) {
    UnlockContainer->rectTransform()->anchoredPosition = {0, 100};
    UnlockContainer->SetActive(true);
    StartCoroutine(StaticMove::MoveUIObjectFromAToB(UnlockContainer, {0, -15}, Curves::MoveWithBounce(), 0.6f));
  }
}

Routine BoardManager::WinScreen(int stars) {
  // A chart number outside the progress list counts as zero progress instead of reading past its
  // end.
  const bool knownPack = chart >= 0 && chart < static_cast<int>(StaticData::chartProgress.size());
  const float previous =
      knownPack ? static_cast<float>(StaticData::chartProgress[static_cast<std::size_t>(chart)]) / level::kLevelsPerPack * 100 : 0;
  PrepareWinPercent(previous);
  // Read before SaveLevel, together with the progress and the star total, because all three must
  // describe the state before this win.
  const bool firstWin = StaticData::newLevel;
  // The gain below is the difference from this total: 40 going to 43 gives 3, and an unchanged
  // total gives 0. It is taken in long long so the subtraction cannot overflow, then held between
  // 0 and kMaxStars.
  const int totalBefore = StaticData::_stars_total;
  SaveManager::SaveLevel(level, stars);
  // The notice looks at the totals this win passed: all of them for a first win, only the
  // gain for a replay that improved, none for one that did not.
  const int starsGained = static_cast<int>(std::clamp(
      static_cast<long long>(StaticData::_stars_total) - totalBefore, 0LL, static_cast<long long>(StarRating::kMaxStars)));
  co_await Seconds(0.3f);

  if (RectTransform* body = Rect(winBody)) body->anchoredPosition = {600, 30};
  if (winContainer) winContainer->SetActive(true);
  // Shrunk to nothing so that it can grow in later, either at the end of this routine or at the
  // end of DisplayCrown.
  if (continueButton) continueButton->transform()->localScale = {0, 0, 0};
  if (winBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(winBG, true, 0.6f, 0.7f));
  if (winBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(winBody, {0, 30}, Curves::MoveWithBounce(), 0.4f));
  co_await Seconds(0.7f);

  CheckUnlockStage(starsGained);
  StartCoroutine(DisplayStars(stars));
  // Only a first win adds to the pack's progress display; a replay keeps the figure set by
  // PrepareWinPercent.
  if (firstWin) StartCoroutine(DisplayPercent(previous));
  // With a crown due, the continue button is left to DisplayCrown, so it does not appear before
  // the crown has landed.
  if (StaticData::showCrownReward) {
    co_await Seconds(1);
    StartCoroutine(DisplayCrown());
  } else if (continueButton) {
    StartCoroutine(StaticMove::ChangeUIObjectScale(continueButton, 1, Curves::MoveWithBounce(), 0.3f, false));
  }
}

// Counts up over one second by 1.25 points, the share of one level in a pack of 80 (100 / 80). The
// figure has to agree with kLevelsPerPack, from which WinScreen works out the starting amount.
Routine BoardManager::DisplayPercent(float amount) {
  const float target = amount + 1.25f;
  auto show = [this](float v, float full) {
    if (winPercent) winPercent->text = v >= full ? "100" : LevelLabels::PercentText(v);
  };
  for (float t = 0; t < 1; t += Time::deltaTime) {
    // From 98.75 the count passes 99.95 at about t = 0.96 and shows a plain 100 from there on,
    // never a figure above it.
    show(amount + 1.25f * t, 99.95f);
    co_await NextFrame();
  }
  // The loop stops before drawing t = 1, so the exact end value is written here.
  show(target, 100);
}

// Plays the stars one after another, as each 0.45 s landing is awaited inside the loop. Objects
// can be destroyed during a wait, so the Refs are checked after it before the raw pointers are
// used again.
Routine BoardManager::DisplayStars(int stars) {
  const int count = std::min(stars, static_cast<int>(winStars.size()));
  for (int i = 0; i < count; ++i) {
    GameObject* place = winStars[static_cast<std::size_t>(i)];
    if (!place || !bigShinyStar) continue;
    Ref<GameObject> placeRef(place);

    // The aura is a copy of the empty place, made before the big star and the sparks are put there
    // so that it cannot contain them.
    GameObject* aura = GameObject::Instantiate(place, place);
    Ref<GameObject> auraRef(aura);
    aura->name = "Aura";
    aura->rectTransform()->anchoredPosition = {0, 0};
    aura->transform()->localRotation = 0;

    GameObject* big = GameObject::Instantiate(bigShinyStar, place);
    big->SetActive(true);
    RectTransform* bigRect = big->rectTransform();
    big->transform()->localScale = {1, 1, 1};
    big->transform()->localRotation = 0;
    bigRect->anchoredPosition = {0, 0};
    // Gives 1.6, 1.3 and 1.0 for the first three stars, which makes up part of the 0.45 s by which
    // each one starts later than the last.
    if (auto* shiny = big->GetComponent<ShinyStar>()) shiny->delay = 1.6f - 0.3f * static_cast<float>(i);
    StartCoroutine(FadeIn(0.2f, big));
    bigRect->sizeDelta = {70, 70};

    Ref<GameObject> bigRef(big);
    bool burst = false;
    // May be called from two places below; burst makes sure the sparks fly once per star. It is
    // set even when there is no emitter, so the attempt is not repeated.
    auto spark = [&] {
      burst = true;
      if (!particleEmitter || !placeRef) return;
      GameObject* emitter = GameObject::Instantiate(particleEmitter, placeRef.get());
      emitter->SetActive(true);
      emitter->rectTransform()->anchoredPosition = {0, 0};
      if (auto* particles = emitter->GetComponent<ParticleUI>()) particles->StarsBurstEmitter(3, 30);
    };
    for (float t = 0; t < 0.45f; t += Time::deltaTime) {
      if (!bigRef) co_return;
      // Where the curve gives 0 the star is 140 wide, and where it gives 1 it is 80, so it appears
      // large and drops to size.
      const float side = 140 - 60 * Curves::StarWinSmash().Evaluate(t / 0.45f);
      bigRect->sizeDelta = {side, side};
      if (t > 0.36f && !burst) spark();
      co_await NextFrame();
    }
    if (!bigRef || !auraRef) co_return;
    // The last frame rarely falls exactly on the end of the curve, so the final size is set from
    // its end value.
    const float side = 140 - 60 * Curves::StarWinSmash().Evaluate(1);
    bigRect->sizeDelta = {side, side};
    // A long frame can step from below 0.36 s to past 0.45 s without meeting the test in the loop;
    // the burst then happens here.
    if (!burst) spark();

    RectTransform* auraRect = aura->rectTransform();
    // Anchors and pivot go to the centre so that the aura grows evenly around the star in
    // StarAuraExpand.
    auraRect->anchorMin = auraRect->anchorMax = auraRect->pivot = {0.5f, 0.5f};
    auraRect->anchoredPosition = {0, 0};
    StartCoroutine(StarAuraExpand(0.5f, aura));
    if (!continued) PlayInterfaceSound("star" + std::to_string(i), 0.2f);
    ++winStarsShown;
  }
}

// Follows the same curve as the star's landing, then sets full opacity, since the loop ends before
// its last point. A star destroyed meanwhile ends the fade quietly.
Routine BoardManager::FadeIn(float seconds, GameObject* img) {
  Ref<GameObject> target(img);
  for (float t = 0; t < seconds; t += Time::deltaTime) {
    if (!target) co_return;
    SetAlpha(img, Curves::StarWinSmash().Evaluate(t / seconds));
    co_await NextFrame();
  }
  if (target) SetAlpha(img, 1);
}

// Fades the aura out while it grows: a falls from 1 to 0, and the scale is 1 where the curve gives
// 1 and 2 where it gives 0. It owns the aura's end and destroys it when done.
Routine BoardManager::StarAuraExpand(float seconds, GameObject* img) {
  Ref<GameObject> target(img);
  for (float t = 0; t < seconds; t += Time::deltaTime) {
    if (!target) co_return;
    const float a = 1 - t / seconds;
    SetAlpha(img, a);
    const float s = 2 - Curves::StarWinSmash().Evaluate(a);
    img->transform()->localScale = {s, s, s};
    co_await NextFrame();
  }
  if (target) GameObject::Destroy(img);
}

Routine BoardManager::DisplayCrown() {
  co_await Seconds(0.5f);
  PlayInterfaceSound("crown", 1);
  co_await Seconds(0.5f);
  // Child 0 is taken as the title and child 1 as the sentences below it, so their order in the
  // scene matters.
  GameObject* title = winTextContainer ? winTextContainer->GetChild(0) : nullptr;
  GameObject* sentences = winTextContainer ? winTextContainer->GetChild(1) : nullptr;
  if (title) StartCoroutine(StaticMove::ChangeUITextOpacity(title, false, 0, 0.3f));
  if (sentences) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(sentences, false, 0, 0.3f));
  co_await Seconds(0.5f);

  if (RectTransform* c = Rect(crown)) {
    // The crown is moved over many frames, and c would dangle if the object went away in between;
    // the Ref is checked after each wait.
    Ref<GameObject> crownRef(crown);
    const Vector2 from = c->anchoredPosition;
    const Vector2 to{0, 17};
    for (float t = 0; t < 1; t += Time::deltaTime) {
      if (!crownRef) co_return;
      // A straight line from the crown's place to the target over one second, while the scale
      // grows from 1 towards 2.5.
      c->anchoredPosition = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      const float s = 1 + 1.5f * t;
      c->localScale = {s, s, 1};
      c->localRotation += 20 * Time::deltaTime;
      co_await NextFrame();
    }
    if (!crownRef) co_return;
    // Settles the exact end state: the loop stops just short of it, and the turn built up on the
    // way is taken back to zero.
    c->anchoredPosition = to;
    c->localScale = {2.5f, 2.5f, 1};
    c->localRotation = 0;
  }
  if (title) {
    title->transform()->localScale = {0, 0, 0};
    if (winTitle) {
      winTitle->text = StaticLanguage::crownSentence;
      // The fade above took the title's opacity away, so the colour is restored before the new
      // sentence grows in from scale 0.
      winTitle->color = {1, 1, 1, 1};
      winTitle->fontSize = StaticLanguage::SetFontSize(winTitle->text, winTitle, 1);
    }
    title->SetActive(true);
    StartCoroutine(StaticMove::ChangeUIObjectScale(title, 1, Curves::MoveWithBounce(), 0.6f, false));
  }
  if (continueButton) {
    StartCoroutine(StaticMove::ChangeUIObjectScale(continueButton, 1, Curves::MoveWithBounce(), 0.3f, false));
  }
}

// Without a SoundManager the call does nothing, so the board runs on in silence.
void BoardManager::PlayInterfaceSound(const std::string& sound, float volume) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(sound, volume);
}

}  // namespace kavo
