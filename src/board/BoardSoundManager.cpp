/*
 * Plays the board's effects through one AudioSource: PlaySound matches a name to a clip, fetches
 * it from SoundBank on first use and starts it. All sounds share that source's clip, so each known
 * name replaces the one before.
 */
#include "board/BoardSoundManager.h"

#include "engine/GameObject.h"
#include "state/StaticData.h"
#include "presentation/SoundBank.h"

namespace kavo {
using namespace engine;

void BoardSoundManager::Start() {
  if (!AS) AS = gameObject()->GetComponent<AudioSource>();
}

void BoardSoundManager::PlaySound(const std::string& sound) {
  if (!StaticData::hasSound) return;
  if (!AS) AS = gameObject()->GetComponent<AudioSource>();
  // Without a source the request is dropped, and lastSound_ and played_ keep their values.
  if (!AS) return;
  // A clip not set on the object is made on its first use, so opening the board costs nothing.
  auto pick = [this](AudioClipPtr& clip, const char* name) {
    if (!clip) clip = SoundBank::Get(name);
    AS->clip = clip;
  };
  if (sound == "sized") {
    pick(sized, "sized");
  } else if (sound == "placed") {
    pick(placed, "placed");
  } else if (sound == "displaced") {
    pick(displaced, "displaced");
  } else if (sound == "hint") {
    pick(hinted, "hint");
  } else if (sound == "reset") {
    pick(reset, "reset");
  } else if (sound == "win") {
    pick(win, "win");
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
