#include "presentation/SoundManager.h"

#include "engine/GameObject.h"
#include "menus/StaticData.h"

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
  if (instance == this) instance = nullptr;
}

void SoundManager::PlaySound(const std::string& sound, float volume) {
  if (!StaticData::hasSound || !AS) return;
  engine::AudioClipPtr clip;
  if (sound == "open") clip = woosh;
  else if (sound == "close") clip = poop;
  else if (sound == "start") clip = pop;
  else if (sound == "switch") clip = change;
  else if (sound == "back") clip = back;
  else if (sound == "toggle") clip = toggle;
  else if (sound == "crown") clip = crown;
  else if (sound == "crownmenu") clip = crownmenu;
  else if (sound == "ding") clip = crownding;
  else if (sound.size() == 5 && sound.starts_with("star") && sound[4] >= '0' && sound[4] <= '2') {
    const auto k = static_cast<std::size_t>(sound[4] - '0');
    if (k < star.size()) clip = star[k];
  }
  if (!clip) return;
  AS->clip = clip;
  AS->volume = volume;
  AS->Play();
}

void SoundManager::Inspect(engine::Fields& f) const {
  f.Add("isInstance", instance == this);
  f.Add("lastPlayed", AS ? AS->lastPlayed() : std::string());
}

}  // namespace kavo
