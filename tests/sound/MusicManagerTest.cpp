#include "presentation/MusicManager.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "SoundFixture.h"
#include "presentation/AudioPlayers.h"
#include "presentation/SoundBank.h"

namespace kavo {
namespace {

// A music player with a short playlist of silent clips, in a scene of its own.
class MusicManagerTest : public SoundTest {
 protected:
  void Start(std::vector<engine::AudioClipPtr> playlist) {
    static std::vector<engine::AudioClipPtr> pending;
    pending = std::move(playlist);
    auto build = [] {
      CreateAudioPlayers();
      auto* music = engine::Runtime::Get().FindDeep("MusicManager")->GetComponent<MusicManager>();
      music->clips = pending;
    };
    engine::Runtime::Get().RegisterScene("A", build);
    engine::Runtime::Get().RegisterScene("B", build);
    ASSERT_TRUE(engine::Runtime::Get().LoadNow("A"));
    Frames(1, kFrame);
    ASSERT_NE(MusicManager::instance, nullptr);
  }
  static MusicManager& Music() { return *MusicManager::instance; }

  // The music clips started so far with their start times.
  std::vector<std::pair<std::string, float>> Songs() const {
    std::vector<std::pair<std::string, float>> out;
    for (const auto& c : device.Plays())
      if (c.clip.starts_with("song")) out.emplace_back(c.clip, c.at);
    return out;
  }

  // A binary fraction, so clip ends fall exactly on frames and the timing checks can be tight.
  static constexpr float kFrame = 1.f / 64.f;
  static void Until(float t) { RunUntil(t, kFrame); }
};

TEST_F(MusicManagerTest, PlaysThePlaylistInOrderWithASecondBetweenClipsForever) {
  Start({Clip("songA", 2), Clip("songB", 3), Clip("songC", 1.5f)});
  Until(20);
  const std::vector<std::pair<std::string, float>> expected{
      {"songA", 0}, {"songB", 3}, {"songC", 7}, {"songA", 9.5f}, {"songB", 12.5f}, {"songC", 16.5f}, {"songA", 19}};
  const auto songs = Songs();
  ASSERT_EQ(songs.size(), expected.size());
  for (std::size_t i = 0; i < songs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(songs[i].first, expected[i].first);
    EXPECT_NEAR(songs[i].second - songs[0].second, expected[i].second, kFrame);
  }
  EXPECT_FLOAT_EQ(device.Plays().at(0).volume, 0.5f);
}

TEST_F(MusicManagerTest, AOneClipPlaylistRepeatsWithOneSecondOfSilence) {
  Start({Clip("songA", 2)});
  Until(2.5f);
  EXPECT_FALSE(Music().AS->isPlaying());  // the gap
  Until(7);
  const auto songs = Songs();
  ASSERT_EQ(songs.size(), 3u);
  for (std::size_t i = 0; i < songs.size(); ++i) {
    EXPECT_EQ(songs[i].first, "songA");
    EXPECT_NEAR(songs[i].second - songs[0].second, 3.f * static_cast<float>(i), kFrame);
  }
}

TEST_F(MusicManagerTest, StopAndPlayResumeWithTheClipAfterTheStoppedOne) {
  Start({Clip("songA", 2), Clip("songB", 3), Clip("songC", 1.5f)});
  Until(1);
  Music().StopMusic();
  EXPECT_FALSE(Music().AS->isPlaying());
  Until(10);
  EXPECT_EQ(Songs().size(), 1u);  // the stopped clip's timer was cancelled
  Music().PlayMusic();
  const float resumedAt = engine::Time::time;
  Until(resumedAt + 6);
  const auto songs = Songs();
  ASSERT_EQ(songs.size(), 3u);
  EXPECT_EQ(songs[1].first, "songB");
  EXPECT_NEAR(songs[1].second, resumedAt, kFrame);
  EXPECT_EQ(songs[2].first, "songC");
  EXPECT_NEAR(songs[2].second, resumedAt + 4, kFrame);
}

TEST_F(MusicManagerTest, PlayingAgainReplacesThePendingTimer) {
  Start({Clip("songA", 2), Clip("songB", 3), Clip("songC", 1.5f)});
  Until(1);
  Music().PlayMusic();  // songB now; songA's timer must not also fire at 3 s
  Until(4.5f);
  ASSERT_EQ(Songs().size(), 2u);
  Until(5.2f);
  ASSERT_EQ(Songs().size(), 3u);
  EXPECT_EQ(Songs()[2].first, "songC");
  EXPECT_NEAR(Songs()[2].second - Songs()[1].second, 4, kFrame);
}

TEST_F(MusicManagerTest, NothingPlaysWhileMusicIsOff) {
  StaticData::hasMusic = false;
  Start({Clip("songA", 2)});
  Until(5);
  Music().PlayMusic();
  Until(6);
  EXPECT_TRUE(Songs().empty());
}

TEST_F(MusicManagerTest, ALaterSceneLeavesTheRunningMusicAlone) {
  Start({Clip("songA", 2), Clip("songB", 3)});
  MusicManager* first = MusicManager::instance;
  Until(1);
  const std::size_t callsBefore = device.calls.size();
  const int voice = device.Plays().at(0).voice;
  engine::SceneManager::LoadScene("B");
  Frames(3, kFrame);
  EXPECT_EQ(MusicManager::instance, first);
  EXPECT_EQ(device.calls.size(), callsBefore);  // no stop, no restart
  EXPECT_TRUE(device.IsPlaying(voice));
  int players = 0;
  for (const auto& root : engine::Runtime::Get().roots())
    if (root->GetComponent<MusicManager>()) ++players;
  EXPECT_EQ(players, 1);
  Until(3.5f);  // and the playlist goes on on time
  ASSERT_EQ(Songs().size(), 2u);
  EXPECT_NEAR(Songs()[1].second - Songs()[0].second, 3, kFrame);
}

TEST_F(MusicManagerTest, TheShippedPlaylistStartsOnceItHasBeenMade) {
  Start({});  // no clips set: the player takes the game's own tracks
  // The tracks are made on a worker thread; frames go on meanwhile.
  for (int i = 0; i < 4000 && !SoundBank::MusicReady(); ++i) {
    Frames(1, kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(SoundBank::MusicReady());
  Frames(1, kFrame);
  ASSERT_FALSE(device.Plays().empty());
  EXPECT_EQ(device.Plays().back().clip, SoundBank::MusicTracks().front()->name);
  EXPECT_EQ(Music().currentClip, 1);
}

}  // namespace
}  // namespace kavo
