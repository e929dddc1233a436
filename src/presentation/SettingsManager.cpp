#include "presentation/SettingsManager.h"

#include "engine/PlayerPrefs.h"
#include "menus/StaticData.h"
#include "presentation/SoundSwitches.h"
#include "presentation/StaticLanguage.h"

namespace kavo {
namespace {

void Show(engine::Image* img, const std::string& sprite) {
  if (img) img->sprite = sprite;
}

void Label(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void SettingsManager::LoadSettings() {
  StaticData::hasMusic = !engine::PlayerPrefs::HasKey("nomusic");
  StaticData::hasSound = !engine::PlayerPrefs::HasKey("nosound");
  StaticData::hasNotif = !engine::PlayerPrefs::HasKey("nonotification");
  Show(musicImg, StaticData::hasMusic ? musicSprite : noMusicSprite);
  Show(soundImg, StaticData::hasSound ? soundSprite : noSoundSprite);
  Label(musicText, StaticLanguage::music);
  Label(soundText, StaticLanguage::sound);
  Label(privacyText, StaticLanguage::privacy);
}

void SettingsManager::ToggleSound() {
  const bool on = !StaticData::hasSound;
  SoundSwitches::SetSound(on);
  Show(soundImg, on ? soundSprite : noSoundSprite);
}

void SettingsManager::ToggleMusic() {
  const bool on = !StaticData::hasMusic;
  Show(musicImg, on ? musicSprite : noMusicSprite);
  SoundSwitches::SetMusic(on);
}

}  // namespace kavo
