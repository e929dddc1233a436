#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/Audio.h"
#include "engine/Fonts.h"

namespace {

TEST(SilentAudioTest, VoicesLastAsLongAsTheirClip) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = 1000;
  clip->samples.assign(30, 0);  // 30 ms
  // Copies the sample rate of 1000 too, so 100000 samples last 100 s and the voice outlives the
  // test.
  auto longClip = std::make_shared<engine::AudioClip>(*clip);
  longClip->samples.assign(100000, 0);  // 100 s

  engine::IAudioDevice& audio = engine::Audio();
  const int shortVoice = audio.Play(clip, 1.f);
  const int longVoice = audio.Play(longClip, 1.f);
  ASSERT_GE(shortVoice, 0);
  EXPECT_NE(shortVoice, longVoice);
  EXPECT_TRUE(audio.IsPlaying(longVoice));
  // Polling ends as soon as the short voice does; the 5 s limit turns a voice that never ends into
  // a failure instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio.IsPlaying(shortVoice) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(audio.IsPlaying(shortVoice));
  EXPECT_TRUE(audio.IsPlaying(longVoice));
  audio.Stop(longVoice);
  EXPECT_FALSE(audio.IsPlaying(longVoice));
  EXPECT_EQ(audio.Play(nullptr, 1.f), -1);
}

class CountingDevice : public engine::IAudioDevice {
 public:
  int Play(const engine::AudioClipPtr&, float) override { return ++plays; }
  void Stop(int) override {}
  bool IsPlaying(int) override { return false; }
  void SetVolume(int, float) override {}
  int plays = 0;
};

TEST(SilentAudioTest, AnInstalledDeviceReplacesItUntilReset) {
  CountingDevice device;
  engine::SetAudioDevice(&device);
  engine::Audio().Play(nullptr, 1.f);
  EXPECT_EQ(device.plays, 1);
  // The engine holds a plain pointer to the local device, so it must be reset before the device
  // goes out of scope.
  engine::SetAudioDevice(nullptr);
  EXPECT_EQ(engine::Audio().Play(nullptr, 1.f), -1);
  EXPECT_EQ(device.plays, 1);
}

TEST(EstimatedFontMetricsTest, HalfAnEmPerCodePoint) {
  engine::IFontMetrics& m = engine::FontMetrics();
  EXPECT_FLOAT_EQ(m.MeasureWidth("titan", 20, "abcd"), 40);
  // Two code points at half of 20 give 20; counting the six UTF-8 bytes would give 60.
  EXPECT_FLOAT_EQ(m.MeasureWidth("noto", 20, "中文"), 20) << "code points, not bytes";
  EXPECT_FLOAT_EQ(m.MeasureWidth("noto", 10, ""), 0);
  EXPECT_FLOAT_EQ(m.LineHeight("molto", 10), 12);
  EXPECT_TRUE(m.Covers("titan", U'\u4E2D'));
}

}  // namespace
