#pragma once
// Every clip of the game is made in code from a small recipe, so the game ships no audio files.
// Effects are synthesised on first use and kept for the life of the process. Music tracks are
// streamed clips: each is made a block at a time while it plays and nothing of it stays once it
// stops, so the music costs memory for one playing track's synthesiser only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace kavo {

struct SoundBank {
  // The clip for an interface or board sound name; nullptr for a name nobody made.
  static engine::AudioClipPtr Get(std::string_view name);
  // Makes these effects on a worker thread, so that their first play finds them made: the win's
  // fanfare takes milliseconds to synthesise, too long for the frame that plays it.
  static void PrepareEffects(std::vector<std::string> names);
  // The background playlist, in play order. A track's level and length are known only once it
  // has been made through, so the first call measures them (made and thrown away), waiting for
  // that if it is still under way.
  static const std::vector<engine::AudioClipPtr>& MusicTracks();
  // Starts measuring the tracks on a worker thread (once); MusicReady tells when it is done.
  static void PrepareMusic();
  static bool MusicReady();
};

}  // namespace kavo
