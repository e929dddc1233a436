/*
 * Sizes the bars, titles and bottom rows of the menu screens, with small helpers for sound,
 * language and touch. UsableHeight gives the height that SizeBars divides, and the two heights it
 * returns suit FitTitleToBar and FitBottomRow. StaticData::bannerloaded is read afresh in each
 * call, so one layout pass needs the same value throughout.
 */
#include "menus/MenuParts.h"

#include <algorithm>

#include "engine/Input.h"
#include "presentation/SoundManager.h"
#include "presentation/StaticLanguage.h"
#include "state/StaticData.h"

namespace kavo::menus {

float UsableHeight(float canvasHeight) { return StaticData::bannerloaded ? canvasHeight - kBannerHeight : canvasHeight; }

void PlaySound(const std::string& sound) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(sound, 1);
}

void EnsureLanguage() {
  if (StaticLanguage::language.empty()) StaticLanguage::ChooseLanguage();
}

void FitTitleToBar(engine::GameObject* title, float topBarHeight) {
  if (!title) return;
  constexpr float kTitleY = 10, kTitleHalfHeight = 28;  // as the scenes place the title labels
  // The space from the title's centre to the bar's edge, over the title's half height: a bar of 60
  // gives (30 - 10) / 28 = 0.71, one of 90 gives 1.25, held at 1, and one of 20 or less gives 0.
  const float f = std::clamp((topBarHeight / 2 - kTitleY) / kTitleHalfHeight, 0.f, 1.f);
  title->transform()->localScale = {f, f, 1};
}

BarHeights SizeBars(float usableHeight, engine::GameObject* topMenu, engine::GameObject* bottomMenu,
                    engine::GameObject* bottomMenuBackdrop) {
  // With the banner kept, a canvas of 700 has 630 usable: top 70, bottom 90 + 70 = 160.
  const BarHeights bars{usableHeight / 9, usableHeight / 7 + (StaticData::bannerloaded ? kBannerHeight : 0)};
  if (topMenu) {
    topMenu->rectTransform()->sizeDelta = {400, bars.top};
    if (engine::GameObject* bg = topMenu->GetChild(0)) bg->rectTransform()->sizeDelta = {410, bars.top + 20};
  }
  if (bottomMenu) bottomMenu->rectTransform()->sizeDelta = {400, bars.bottom};
  if (bottomMenuBackdrop) bottomMenuBackdrop->rectTransform()->sizeDelta = {410, bars.bottom + 20};
  return bars;
}

void FitBottomRow(std::initializer_list<engine::GameObject*> row, float bottomBarHeight) {
  constexpr float kRowY = 50;  // below the bar's top edge, as the scenes place the row
  // Takes off the banner height that SizeBars added; a bar of 160 leaves 90, so the row sits at
  // -45, not -50.
  const float room = bottomBarHeight - (StaticData::bannerloaded ? kBannerHeight : 0);
  const float y = -std::min(kRowY, room / 2);
  constexpr float kMargin = 4;
  for (engine::GameObject* g : row) {
    engine::RectTransform* rt = g ? g->rectTransform() : nullptr;
    if (!rt) continue;
    rt->anchoredPosition.y = y;
    // Shrunk to the room if even there it would reach into the banner.
    const float drawn = rt->rect().height * rt->localScale.y;
    if (drawn > room - kMargin && drawn > 0) {
      // Works out as (room - kMargin) / height: a 60-high element in a room of 50 gets 46 / 60 =
      // 0.77. The same factor goes to x, so the element ends up evenly scaled.
      const float k = rt->localScale.y * std::max(0.f, room - kMargin) / drawn;
      rt->localScale = {k, k, rt->localScale.z};
    }
  }
}

void TrackFirstFinger(bool& down, bool& isDown) {
  // Cleared on each call, so `down` lasts for one call only, while `isDown` is the caller's to
  // keep between frames.
  down = false;
  if (engine::Input::touchCount() == 0) return;
  const engine::Touch t = engine::Input::GetTouch(0);
  if (t.phase == engine::TouchPhase::Began) {
    down = true;
    isDown = true;
  } else if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
    isDown = false;
  }
}

}  // namespace kavo::menus
