#pragma once
// The audio device of the SDL front end: a small mixer on plain SDL audio. Each voice converts
// its clip to the output format through its own SDL audio stream a block at a time, so no clip
// is ever held converted and a streamed clip (a music track) is made only as fast as it is
// heard. It plays either to the sound card, filled by SDL's audio thread, or on the frame
// clock: headless, or while no card is there, the mix is made as frames pass and heard by
// nobody, so voices still start, sound through and end in game time.
#include <cstdint>
#include <memory>

#include "engine/Audio.h"

namespace engine::sdl {

class SdlAudio final : public IAudioDevice {
 public:
  enum class Output { Device, Clock };

  // With Output::Device, opens the default sound card; when none can be opened it logs once
  // and plays nothing. Output::Clock touches no sound card at all.
  explicit SdlAudio(Output output = Output::Device);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool IsOpen() const;
  int Play(const AudioClipPtr& clip, float volume) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) override;
  void SetVolume(int voice, float volume) override;

  // Once a frame with the frame's real time: on the clock it mixes that much; in every case it
  // frees what voices that ended left behind.
  void Advance(float seconds);

  // From the event loop. A card that goes away while playing is replaced by the default one;
  // when there is none the voices carry on on the frame clock until a card appears.
  void DeviceRemoved(std::uint32_t device);
  void DeviceAdded();
  std::uint32_t device() const;  // SDL's id of the open card, 0 when none

  struct Stats {
    bool onDevice = false;
    int voices = 0;              // sounding now
    double mixedSeconds = 0;     // of output made so far
    double streamedSeconds = 0;  // of streamed clips read so far
  };
  Stats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
