#pragma once
// A world with a recording audio device, a private preferences file and both switches on.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/EngineFixture.h"
#include "state/StaticData.h"

// Keeps every call the game makes, with the game time it was made at.
class RecordingDevice final : public engine::IAudioDevice {
 public:
  struct Call {
    std::string what;  // "play" or "stop"
    std::string clip;
    float volume = 0;
    int voice = -1;
    float at = 0;
  };
  std::vector<Call> calls;

  int Play(const engine::AudioClipPtr& clip, float volume) override {
    const int voice = engine::NextVoiceId();
    calls.push_back({"play", clip ? clip->name : "", volume, voice, engine::Time::time});
    live_[voice] = engine::Time::unscaledTimeAsDouble + (clip ? clip->Length() : 0);
    return voice;
  }
  void Stop(int voice) override {
    if (live_.erase(voice)) calls.push_back({"stop", "", 0, voice, engine::Time::time});
  }
  // A voice ends by itself when its clip has run out on the frame clock.
  bool IsPlaying(int voice) override {
    const auto it = live_.find(voice);
    return it != live_.end() && engine::Time::unscaledTimeAsDouble < it->second;
  }
  void SetVolume(int, float) override {}

  std::vector<Call> Plays() const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.what == "play") out.push_back(c);
    return out;
  }
  std::vector<std::string> PlayedClips() const {
    std::vector<std::string> out;
    for (const Call& c : Plays()) out.push_back(c.clip);
    return out;
  }

 private:
  std::map<int, double> live_;  // voice -> end time
};

class SoundTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefsFile_ = std::filesystem::temp_directory_path() /
                 ("kavo_sound_test_" + std::to_string(::getpid()) + ".prefs");
    engine::PlayerPrefs::Open(prefsFile_.string());
    engine::PlayerPrefs::DeleteAll();
    engine::SetAudioDevice(&device);
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::SetAudioDevice(nullptr);
    std::error_code ec;
    std::filesystem::remove(prefsFile_, ec);
  }

  // A silent clip of the given length; a low rate keeps long ones small.
  static engine::AudioClipPtr Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->sampleRate = 1000;
    c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0);
    return c;
  }

  // Runs frames until the game clock reaches `t` seconds.
  static void RunUntil(float t, float dt = 1.f / 60.f) {
    while (engine::Time::time < t) engine::Runtime::Get().Frame(dt);
  }

  RecordingDevice device;

 private:
  std::filesystem::path prefsFile_;
};
