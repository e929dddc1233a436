#pragma once
// Puts the two lasting players into the scene being built. Every scene builder calls it; the
// first call's players live on, and the copies later scenes bring remove themselves.
namespace kavo {

// Creates the root objects "SoundManager" and "MusicManager", each with its audio source.
void CreateAudioPlayers();

}  // namespace kavo
