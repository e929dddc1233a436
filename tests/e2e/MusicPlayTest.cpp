// The music of the real binary, headless: with no sound card the mix runs on the game clock,
// so the playlist is made and played through in game time, track changes included.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "GameProcess.h"

using nlohmann::json;

namespace {

class Music {
 public:
  Music() : game_({"--scene", "Board", "--size", "450x975", "--fixed-dt", "0.1"}) {}

  double Step(int frames) { return game_.Send({{"cmd", "step"}, {"frames", frames}}).value("time", 0.0); }
  // Steps until the game clock reaches `seconds`.
  void RunUntil(double seconds) {
    for (int i = 0; i < 10000 && Step(10) < seconds; ++i) {
    }
  }
  json Audio() {
    const json r = game_.Send({{"cmd", "state"}, {"name", "audio"}});
    EXPECT_TRUE(r.value("ok", false)) << r;
    return r["value"];
  }
  std::string Track() {
    const json r = game_.Send({{"cmd", "get"}, {"path", "MusicManager"}, {"what", "AudioSource.lastPlayed"}});
    EXPECT_TRUE(r.value("ok", false)) << r;
    return r["value"].get<std::string>();
  }

 private:
  GameProcess game_;
};

TEST(MusicEndToEnd, HeadlessTheTracksPlayThroughOnTheGameClock) {
  Music m;
  // The first track starts once the worker has measured the tracks: some wall-clock time in,
  // however many frames that is (a busy machine measures slower than frames are stepped).
  double t0 = m.Step(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (m.Track().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    t0 = m.Step(1);
  }
  const std::string first = m.Track();
  ASSERT_FALSE(first.empty());
  const json start = m.Audio();
  EXPECT_FALSE(start["onDevice"].get<bool>());

  // Ten seconds of game time make and mix ten seconds of music, however fast the frames ran.
  m.RunUntil(t0 + 10);
  json audio = m.Audio();
  EXPECT_NEAR(audio["mixedSeconds"].get<double>() - start["mixedSeconds"].get<double>(), 10, 1.1);
  EXPECT_NEAR(audio["streamedSeconds"].get<double>() - start["streamedSeconds"].get<double>(), 10, 1.1);

  // The first track runs out in a minute and a half at most; the next one follows it.
  m.RunUntil(t0 + 100);
  EXPECT_NE(m.Track(), first);
  audio = m.Audio();
  EXPECT_GT(audio["streamedSeconds"].get<double>() - start["streamedSeconds"].get<double>(), 90);
  EXPECT_EQ(audio["voices"], 1);
}

}  // namespace
