#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

#include "engine/Log.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::sdl::SdlAudio;

AudioClipPtr Tone(float seconds, int rate, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->sampleRate = rate;
  clip->channels = channels;
  const int frames = static_cast<int>(seconds * static_cast<float>(rate));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      clip->samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.05)));
  return clip;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

struct FormatCase {
  int rate;
  int channels;
};

TEST_F(SdlAudioTest, PlaysReportsAndStopsClipsOfAnyFormat) {
  SdlAudio audio;
  ASSERT_TRUE(audio.IsOpen());
  for (const FormatCase f : {FormatCase{44100, 1}, FormatCase{22050, 1}, FormatCase{48000, 2},
                             FormatCase{44100, 2}}) {
    SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " channels");
    const int voice = audio.Play(Tone(2.f, f.rate, f.channels), 0.5f);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.SetVolume(voice, 0.1f);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
  }
}

TEST_F(SdlAudioTest, AShortClipEndsByItself) {
  SdlAudio audio;
  ASSERT_TRUE(audio.IsOpen());
  const int voice = audio.Play(Tone(0.05f, 44100, 1), 1.f);
  ASSERT_GE(voice, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST_F(SdlAudioTest, AFullMixerStealsTheOldestChannel) {
  SdlAudio audio;
  ASSERT_TRUE(audio.IsOpen());
  const AudioClipPtr clip = Tone(3.f, 44100, 1);
  std::vector<int> voices;
  std::set<int> ids;
  for (int i = 0; i < 40; ++i) {
    const int voice = audio.Play(clip, 0.2f);
    ASSERT_GE(voice, 0) << "play " << i;
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_TRUE(ids.insert(voice).second) << "voice id reused";
    voices.push_back(voice);
  }
  const int playing = static_cast<int>(
      std::count_if(voices.begin(), voices.end(), [&](int v) { return audio.IsPlaying(v); }));
  EXPECT_GT(playing, 1);
  EXPECT_LT(playing, 40) << "more voices than channels claim to play";
  EXPECT_FALSE(audio.IsPlaying(voices.front())) << "its channel went to a newer voice";
  EXPECT_TRUE(audio.IsPlaying(voices.back()));
  // Stopping a voice that lost its channel leaves the new owner alone.
  const int owner = voices[static_cast<std::size_t>(40 - playing)];
  ASSERT_TRUE(audio.IsPlaying(owner));
  for (int i = 0; i < 40 - playing; ++i) audio.Stop(voices[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(audio.IsPlaying(owner));
}

TEST_F(SdlAudioTest, BadVoicesAndClipsAreHarmless) {
  SdlAudio audio;
  ASSERT_TRUE(audio.IsOpen());
  EXPECT_FALSE(audio.IsPlaying(-1));
  EXPECT_FALSE(audio.IsPlaying(123456));
  audio.Stop(123456);
  audio.SetVolume(-1, 1.f);
  EXPECT_EQ(audio.Play(nullptr, 1.f), -1);
  EXPECT_EQ(audio.Play(std::make_shared<AudioClip>(), 1.f), -1);
}

TEST_F(SdlAudioTest, WithoutADeviceItLogsOnceAndStaysSilent) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    engine::LogCapture log;
    SdlAudio audio;
    EXPECT_FALSE(audio.IsOpen());
    const AudioClipPtr clip = Tone(0.5f, 44100, 1);
    EXPECT_EQ(audio.Play(clip, 1.f), -1);
    EXPECT_EQ(audio.Play(clip, 1.f), -1);
    EXPECT_FALSE(audio.IsPlaying(-1));
    audio.Stop(-1);
    EXPECT_EQ(log.Count("No audio device"), 1u);
  }
  if (saved.empty()) unsetenv("SDL_AUDIODRIVER"); else setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
