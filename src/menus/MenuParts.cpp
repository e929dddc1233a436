#include "menus/MenuParts.h"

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
  if (StaticLanguage::language.empty()) StaticLanguage::ChooseLanguage(false);
}

void TrackFirstFinger(bool& down, bool& isDown) {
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
