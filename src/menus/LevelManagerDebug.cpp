// The pack menu's hidden debug console: ten presses on the star counter open it; it adds
// stars, steps through the languages, switches the banner room (and the progress that goes
// with it), saves the totals and reopens the pack menu with them.
#include <optional>

#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "menus/LevelManager.h"
#include "presentation/StaticLanguage.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

namespace {

constexpr int kPressesToOpen = 10;
constexpr int kStarsPerPress = 50;
// What switching the banner room back on grants: enough progress to show the banner again.
constexpr int kBannerProgress = 30;

std::string Decimal(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

void LevelManager::OpenDebugConsole() {
  ++debugNumb;
  if (debugNumb < kPressesToOpen || !debugConsole) return;
  debugConsole->SetActive(true);
  if (debugCount) debugCount->text = std::to_string(StaticData::_stars_total);
  if (debugLanguageText) debugLanguageText->text = StaticLanguage::language;
  if (debugCustomText && TitleController)
    debugCustomText->text = Decimal(TitleController->rectTransform()->anchoredPosition.y);
  if (StaticData::bannerloaded && debugPubText) debugPubText->text = "enlever pub";
}

void LevelManager::AddStar() {
  StaticData::_stars_total += kStarsPerPress;
  if (debugCount) debugCount->text = std::to_string(StaticData::_stars_total);
}

void LevelManager::ChangeLanguage() {
  const std::string next = StaticLanguage::NextLanguage();
  if (debugLanguageText) debugLanguageText->text = next;
  // No first-visit rule here: Arabic is taken like any other language.
  const int group = StaticLanguage::GroupOf(next);
  StaticLanguage::SetGroup(group < 0 ? 2 : group);
}

void LevelManager::ToggleAd() {
  if (StaticData::bannerloaded) {
    StaticData::_levels_total = 0;
    StaticData::chartProgress[0] = 0;
    StaticData::bannerloaded = false;
    lockAd = true;
  } else {
    StaticData::_levels_total = std::max(StaticData::_levels_total, kBannerProgress);
    StaticData::chartProgress[0] = std::max(StaticData::chartProgress[0], kBannerProgress);
    StaticData::bannerloaded = true;
    unlockAd = true;
  }
  if (GameObject* picture = debugPub ? debugPub->GetChild(1) : nullptr) {
    if (auto* img = picture->GetComponent<Image>()) img->sprite = valid;
  }
}

void LevelManager::SaveDebugChanges() {
  std::optional<int> firstPack;
  if (unlockAd) {
    if (StaticData::chartProgress[0] == kBannerProgress) firstPack = kBannerProgress;
    if (StaticData::_levels_total == kBannerProgress) PlayerPrefs::SetInt("levels", kBannerProgress);
  } else if (lockAd) {
    firstPack = 0;
    PlayerPrefs::SetInt("levels", StaticData::_levels_total);
  }
  // "json_history" is left as it is: a saved star total may differ from its best stars.
  SaveManager::SaveDebugTotals(StaticData::_stars_total, firstPack);
}

void LevelManager::CloseDebugConsole() {
  debugNumb = 0;
  if (debugConsole) debugConsole->SetActive(false);
  SceneManager::LoadScene("LevelMenu");
}

}  // namespace kavo
