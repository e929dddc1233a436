#pragma once
// Every clip of the game is made in code from a small recipe, so the game ships no audio files.
// Clips are synthesised on first use and kept for the life of the process.
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace kavo {

struct SoundBank {
  // The clip for an interface or board sound name; nullptr for a name nobody made.
  static engine::AudioClipPtr Get(std::string_view name);
  // The background playlist, in play order. The tracks are long, so they are made only when
  // this is first called.
  // Waits for them if they are still being made.
  static const std::vector<engine::AudioClipPtr>& MusicTracks();
  // Starts making the tracks on a worker thread (once); MusicReady tells when they are done.
  static void PrepareMusic();
  static bool MusicReady();
};

}  // namespace kavo
