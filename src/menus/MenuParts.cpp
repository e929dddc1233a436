#include "menus/MenuParts.h"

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

}  // namespace kavo::menus
