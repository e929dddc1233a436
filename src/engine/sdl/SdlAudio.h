#pragma once
// The audio device of the SDL front end, on SDL_mixer.
#include <memory>

#include "engine/Audio.h"

namespace engine::sdl {

class SdlAudio final : public IAudioDevice {
 public:
  // Opens the mixer; when no device can be opened it logs once and plays nothing.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool IsOpen() const;
  int Play(const AudioClipPtr& clip, float volume) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) override;
  void SetVolume(int voice, float volume) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
