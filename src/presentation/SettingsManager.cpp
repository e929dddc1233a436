/*
 * Loads the stored switches into StaticData, shows them with their labels, and flips sound or
 * music through SoundSwitches.
 */
#include "presentation/SettingsManager.h"

#include "engine/PlayerPrefs.h"
#include "state/StaticData.h"
#include "presentation/SoundSwitches.h"
#include "presentation/StaticLanguage.h"

namespace kavo {
namespace {

// A panel may leave out any of the labels.
void Label(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void SettingsManager::LoadSettings() {
  // The keys record what is switched off, so a store without them gives music, sound and
  // notifications all on.
  StaticData::hasMusic = !engine::PlayerPrefs::HasKey("nomusic");
  StaticData::hasSound = !engine::PlayerPrefs::HasKey("nosound");
  StaticData::hasNotif = !engine::PlayerPrefs::HasKey("nonotifications");
  ShowMusic(StaticData::hasMusic);
  ShowSound(StaticData::hasSound);
  Label(musicText, StaticLanguage::music);
  Label(soundText, StaticLanguage::sound);
  Label(privacyText, StaticLanguage::privacy);
}

void SettingsManager::ToggleSound() {
  const bool on = !StaticData::hasSound;
  SoundSwitches::SetSound(on);
  ShowSound(on);
}

void SettingsManager::ToggleMusic() {
  const bool on = !StaticData::hasMusic;
  ShowMusic(on);
  SoundSwitches::SetMusic(on);
}

}  // namespace kavo
