/*
 * Turns a sound name into a clip field, fills that field from the sound bank if it is empty, and
 * plays it on the one source that Start looks up. Requests are dropped silently while that source
 * is null.
 */
#include "presentation/SoundManager.h"

#include "engine/GameObject.h"
#include "state/StaticData.h"
#include "presentation/SoundBank.h"

namespace kavo {

void SoundManager::Awake() {
  if (instance && instance != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = this;
  gameObject()->DontDestroyOnLoad();
}

void SoundManager::Start() {
  if (instance != this) return;
  AS = GetComponent<engine::AudioSource>();
}

void SoundManager::OnDestroy() {
  // A duplicate turned away in Awake also ends here, and must not clear the pointer to the
  // surviving manager.
  if (instance == this) instance = nullptr;
}

engine::AudioClipPtr* SoundManager::Slot(const std::string& sound) {
  if (sound == "open") return &woosh;
  if (sound == "close") return &plop;
  if (sound == "start") return &pop;
  if (sound == "switch") return &change;
  if (sound == "back") return &back;
  if (sound == "toggle") return &toggle;
  if (sound == "crown") return &crown;
  if (sound == "crownmenu") return &crownmenu;
  if (sound == "ding") return &crownding;
  // "star2" gives index 2, while "star3" or "star" falls through to null.
  if (sound.size() == 5 && sound.starts_with("star") && sound[4] >= '0' && sound[4] <= '2') {
    const auto k = static_cast<std::size_t>(sound[4] - '0');
    if (star.size() <= k) star.resize(k + 1);
    return &star[k];
  }
  return nullptr;
}

void SoundManager::PlaySound(const std::string& sound, float volume) {
  if (!StaticData::hasSound || !AS) return;
  engine::AudioClipPtr* slot = Slot(sound);
  if (!slot) return;
  // The result stays in the field for later plays; a null one leaves it empty, so the next call
  // asks again.
  if (!*slot) *slot = SoundBank::Get(sound);
  if (!*slot) return;
  AS->clip = *slot;
  AS->volume = volume;
  AS->Play();
}

void SoundManager::Inspect(engine::Fields& f) const {
  f.Add("isInstance", instance == this);
  f.Add("lastPlayed", AS ? AS->lastPlayed() : std::string());
}

}  // namespace kavo
