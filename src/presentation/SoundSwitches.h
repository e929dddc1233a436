#pragma once
// The sound and music switches as the settings panels change them: the global flag, its stored
// form (the presence of "nosound" / "nomusic") and, for music, the live player.
namespace kavo::SoundSwitches {

void SetSound(bool on);
// Also stops the music player, or starts it again, when one exists.
void SetMusic(bool on);

}  // namespace kavo::SoundSwitches
