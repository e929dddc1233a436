#include "board/BoardSoundManager.h"

#include "engine/GameObject.h"
#include "menus/StaticData.h"
#include "presentation/SoundBank.h"

namespace kavo {
using namespace engine;

void BoardSoundManager::Awake() {
  sized = SoundBank::Get("sized");
  placed = SoundBank::Get("placed");
  displaced = SoundBank::Get("displaced");
  hinted = SoundBank::Get("hint");
  reset = SoundBank::Get("reset");
  win = SoundBank::Get("win");
}

void BoardSoundManager::Start() {
  if (!AS) AS = gameObject()->GetComponent<AudioSource>();
}

void BoardSoundManager::PlaySound(const std::string& sound) {
  if (!StaticData::hasSound) return;
  if (!AS) AS = gameObject()->GetComponent<AudioSource>();
  if (!AS) return;
  if (sound == "sized") {
    AS->clip = sized;
  } else if (sound == "placed") {
    AS->clip = placed;
  } else if (sound == "displaced") {
    AS->clip = displaced;
  } else if (sound == "hint") {
    AS->clip = hinted;
  } else if (sound == "reset") {
    AS->clip = reset;
  } else if (sound == "win") {
    AS->clip = win;
  }
  AS->Play();
  lastSound_ = sound;
  ++played_;
}

void BoardSoundManager::Inspect(Fields& f) const {
  f.Add("lastSound", lastSound_);
  f.Add("played", played_);
}

}  // namespace kavo
