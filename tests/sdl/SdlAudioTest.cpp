#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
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

// A streamed clip of a steady tone that counts what it was asked for and how many of its
// readers are alive, so a test can see how far ahead it is read and that nothing outlives a play.
struct Counted {
  int live = 0;
  std::size_t framesRead = 0;
};

class CountingReader final : public engine::AudioReader {
 public:
  CountingReader(Counted& counts, std::size_t frames) : counts_(counts), left_(frames) { ++counts_.live; }
  ~CountingReader() override { --counts_.live; }
  std::size_t Read(int16_t* out, std::size_t frames) override {
    const std::size_t n = std::min(frames, left_);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(6000 * std::sin(static_cast<double>(at_++) * 0.07));
    left_ -= n;
    counts_.framesRead += n;
    return n;
  }

 private:
  Counted& counts_;
  std::size_t left_;
  std::size_t at_ = 0;
};

AudioClipPtr Streamed(Counted& counts, float seconds, int rate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "streamed";
  clip->sampleRate = rate;
  clip->channels = 1;
  clip->streamFrames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
  clip->openStream = [&counts, frames = clip->streamFrames] { return std::make_unique<CountingReader>(counts, frames); };
  return clip;
}

// Runs the clock in frames of a sixtieth of a second.
void RunClock(SdlAudio& audio, float seconds) {
  for (float t = 0; t < seconds; t += 1.f / 60.f) audio.Advance(1.f / 60.f);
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

// What the process writes to standard error while `body` runs.
template <typename Body>
std::string StandardErrorOf(Body body) {
  std::fflush(stderr);
  char path[] = "/tmp/kavo-stderr-XXXXXX";
  const int file = mkstemp(path);
  const int saved = dup(2);
  dup2(file, 2);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  unlink(path);
  return text.str();
}

// A machine without a sound card: the sound library's own complaints (ALSA's run to about ten
// lines) go to the log, and the console shows the one line that says sound is off.
TEST_F(SdlAudioTest, WithoutACardTheConsoleShowsOneLine) {
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  // ALSA where it is installed, asked for a card no machine has.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "hw:97,0", 1);
  engine::LogCapture log;
  // The console of a player's run, which shows warnings and errors.
  engine::LogSink::SetEchoLevel(engine::LogLevel::Warning);
  const std::string console = StandardErrorOf([] {
    SdlAudio audio;
    EXPECT_FALSE(audio.IsOpen());
  });
  engine::LogSink::SetEchoLevel(engine::LogLevel::Log);
  unsetenv("AUDIODEV");
  if (saved.empty()) unsetenv("SDL_AUDIODRIVER"); else setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
  EXPECT_NE(console.find("sound is off"), std::string::npos) << console;
  EXPECT_EQ(log.Count("sound is off"), 1u);
}

// Headless, voices play on the frame clock: they last as long as their clip in game time,
// whatever its format, however fast the frames run.
TEST_F(SdlAudioTest, OnTheClockAClipLastsItsLengthInFrames) {
  SdlAudio audio(SdlAudio::Output::Clock);
  ASSERT_TRUE(audio.IsOpen());
  EXPECT_EQ(audio.device(), 0u);
  for (const FormatCase f : {FormatCase{44100, 1}, FormatCase{22050, 1}, FormatCase{48000, 2}}) {
    SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " channels");
    const int voice = audio.Play(Tone(0.5f, f.rate, f.channels), 0.5f);
    ASSERT_GE(voice, 0);
    RunClock(audio, 0.45f);
    EXPECT_TRUE(audio.IsPlaying(voice));
    RunClock(audio, 0.1f);
    EXPECT_FALSE(audio.IsPlaying(voice));
  }
  EXPECT_NEAR(audio.stats().mixedSeconds, 3 * 0.55, 0.05);
}

// A streamed clip is made only as fast as it is heard, and its reader goes when the play ends:
// by itself, by Stop, or when a newer sound takes its voice.
TEST_F(SdlAudioTest, AStreamedClipIsReadAsItIsHeardAndNothingOfItOutlivesThePlay) {
  SdlAudio audio(SdlAudio::Output::Clock);
  Counted counts;
  const AudioClipPtr track = Streamed(counts, 10.f, 22050);
  const int voice = audio.Play(track, 0.5f);
  ASSERT_GE(voice, 0);
  EXPECT_EQ(counts.live, 1);
  RunClock(audio, 1.f);
  EXPECT_TRUE(audio.IsPlaying(voice));
  EXPECT_GE(counts.framesRead, 22050u * 95 / 100);
  EXPECT_LE(counts.framesRead, 22050u + 4 * 1024) << "read far ahead of what was heard";
  EXPECT_NEAR(audio.stats().streamedSeconds, static_cast<double>(counts.framesRead) / 22050, 1e-9);
  RunClock(audio, 9.2f);
  EXPECT_FALSE(audio.IsPlaying(voice));
  EXPECT_EQ(counts.framesRead, track->Frames());
  EXPECT_EQ(counts.live, 0) << "an ended play keeps its reader";

  const int stopped = audio.Play(track, 1.f);
  RunClock(audio, 0.2f);
  audio.Stop(stopped);
  EXPECT_EQ(counts.live, 0) << "a stopped play keeps its reader";

  const int stolen = audio.Play(track, 1.f);
  const AudioClipPtr effect = Tone(3.f, 44100, 1);
  for (int i = 0; i < 16; ++i) audio.Play(effect, 0.1f);
  EXPECT_FALSE(audio.IsPlaying(stolen));
  EXPECT_EQ(counts.live, 0) << "a play that lost its voice keeps its reader";
  EXPECT_EQ(audio.stats().voices, 16);
}

TEST_F(SdlAudioTest, AStreamedClipPlaysThroughTheCard) {
  SdlAudio audio;
  ASSERT_TRUE(audio.IsOpen());
  Counted counts;
  const int voice = audio.Play(Streamed(counts, 0.1f, 22050), 1.f);
  ASSERT_GE(voice, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(audio.IsPlaying(voice));
  audio.Advance(0.f);  // the frame after: what the audio thread let go is freed
  EXPECT_EQ(counts.live, 0);
  EXPECT_EQ(counts.framesRead, 2205u);
}

// A card that goes away mid-play: another opens in its place and the voice plays on; with none
// to open, voices go on on the frame clock and still end on time; a card that comes back takes
// over again.
TEST_F(SdlAudioTest, ACardThatGoesAwayIsSurvived) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  SdlAudio audio;
  ASSERT_TRUE(audio.IsOpen());
  const AudioClipPtr clip = Tone(2.f, 44100, 1);
  const int voice = audio.Play(clip, 0.5f);
  const std::uint32_t first = audio.device();
  ASSERT_NE(first, 0u);

  engine::LogCapture log;
  audio.DeviceRemoved(first + 1000);  // not ours: nothing happens
  EXPECT_EQ(audio.device(), first);
  audio.DeviceRemoved(first);
  EXPECT_NE(audio.device(), 0u);
  EXPECT_TRUE(audio.stats().onDevice);
  EXPECT_TRUE(audio.IsPlaying(voice));

  // No card at all now.
  const std::uint32_t second = audio.device();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio.DeviceRemoved(second);
  EXPECT_EQ(audio.device(), 0u);
  EXPECT_FALSE(audio.stats().onDevice);
  EXPECT_TRUE(audio.IsPlaying(voice));
  const int later = audio.Play(clip, 0.5f);
  EXPECT_GE(later, 0);
  RunClock(audio, 2.1f);
  EXPECT_FALSE(audio.IsPlaying(voice));
  EXPECT_FALSE(audio.IsPlaying(later));
  EXPECT_EQ(log.Count("went away"), 2u);

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
  audio.DeviceAdded();
  EXPECT_NE(audio.device(), 0u);
  const int back = audio.Play(clip, 0.5f);
  EXPECT_TRUE(audio.IsPlaying(back));
}

}  // namespace
