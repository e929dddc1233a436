/*
 * Presses the sound and music switches of the pause menu and of the settings panel, and checks the
 * StaticData flags, the stored keys, the switch pictures and the clips that reach the audio
 * device. Load sets the flags, builds a scene with both audio players and both components, and
 * runs one frame so that music has begun when a case starts. The stored keys are negative: a key
 * exists while its switch is off and is deleted when it is turned on. The pause menu clicks when a
 * switch is pressed with sound on, while the settings panel stays silent.
 */
#include "SoundFixture.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/AudioPlayers.h"
#include "presentation/CorePauseMenu.h"
#include "presentation/MusicManager.h"
#include "presentation/SettingsManager.h"
#include "presentation/SoundManager.h"
#include "presentation/StaticLanguage.h"

namespace kavo {
namespace {

using engine::PlayerPrefs;

// Both players with a short playlist, and a settings pop-up with its two switch pictures.
class SettingsTest : public SoundTest {
 protected:
  void Load(bool sound, bool music) {
    // The flags go in before the scene is loaded, because the music player decides as the scene
    // starts whether to play.
    StaticData::hasSound = sound;
    StaticData::hasMusic = music;
    engine::Runtime::Get().RegisterScene("A", [this] {
      CreateAudioPlayers();
      // Set while the scene is being built, before the player starts; with an empty list it would
      // take the game's own tracks.
      engine::Runtime::Get().FindDeep("MusicManager")->GetComponent<MusicManager>()->clips = {Clip("songA", 2), Clip("songB", 3)};
      auto* panel = engine::GameObject::Create("Settings", nullptr, true);
      menu = panel->AddComponent<CorePauseMenu>();
      settings = panel->AddComponent<SettingsManager>();
      // Both components draw on the same picture, so a case can use either one and look at the
      // same image.
      menu->musicImg = settings->musicImg = engine::GameObject::Create("Music", panel, true)->AddComponent<engine::Image>();
      menu->soundImg = settings->soundImg = engine::GameObject::Create("Sound", panel, true)->AddComponent<engine::Image>();
      // Left enabled, it would load the stored settings on its first frame and overwrite the flags
      // given to Load.
      settings->SetEnabled(false);  // started by hand where a case needs it
    });
    ASSERT_TRUE(engine::Runtime::Get().LoadNow("A"));
    Frames(1);
  }
  std::vector<std::string> Played() const { return device.PlayedClips(); }
  static int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }

  // Both point into the scene of the latest Load, so they must not be used after ResetWorld.
  CorePauseMenu* menu = nullptr;
  SettingsManager* settings = nullptr;
};

TEST_F(SettingsTest, SoundSwitchStoresItsStateAndIsHeardOnlyWhenTurnedOn) {
  // Music is off, so any clip on the device can only be the click.
  Load(true, false);
  menu->ToggleSound();
  EXPECT_FALSE(StaticData::hasSound);
  EXPECT_TRUE(PlayerPrefs::HasKey("nosound"));
  EXPECT_EQ(PlayerPrefs::GetInt("nosound"), 1);
  EXPECT_EQ(menu->soundImg->sprite, menu->noSoundSprite);
  // The flag changes before the click is asked for, so turning sound off makes no noise and
  // turning it on does.
  EXPECT_TRUE(Played().empty());

  menu->ToggleSound();
  EXPECT_TRUE(StaticData::hasSound);
  EXPECT_FALSE(PlayerPrefs::HasKey("nosound"));
  EXPECT_EQ(menu->soundImg->sprite, menu->soundSprite);
  EXPECT_EQ(Played(), std::vector<std::string>{"toggle"});
}

TEST_F(SettingsTest, MusicSwitchIsSilentWhileSoundIsOff) {
  Load(false, true);
  menu->ToggleMusic();  // off
  menu->ToggleMusic();  // on
  // Just the clicks are counted, since turning music back on may rightly start a song.
  EXPECT_EQ(Count(Played(), "toggle"), 0);
}

TEST_F(SettingsTest, MusicSwitchStopsAndRestartsThePlaylistAtTheNextClip) {
  Load(true, true);
  ASSERT_EQ(Played(), std::vector<std::string>{"songA"});
  // Kept now so that this very voice can be checked after the stop.
  const int songVoice = device.Plays()[0].voice;

  menu->ToggleMusic();
  EXPECT_FALSE(StaticData::hasMusic);
  EXPECT_EQ(PlayerPrefs::GetInt("nomusic"), 1);
  EXPECT_EQ(menu->musicImg->sprite, menu->noMusicSprite);
  EXPECT_FALSE(device.IsPlaying(songVoice));
  EXPECT_EQ(Played(), (std::vector<std::string>{"songA", "toggle"}));  // the click plays before the music stops

  RunUntil(6);
  // songA lasts 2 s and songB would follow after a second of silence, at 3 s. Still one song at 6
  // s means the pending timer was cancelled with the music.
  EXPECT_EQ(Count(Played(), "songA") + Count(Played(), "songB"), 1);

  menu->ToggleMusic();
  EXPECT_TRUE(StaticData::hasMusic);
  EXPECT_FALSE(PlayerPrefs::HasKey("nomusic"));
  EXPECT_EQ(menu->musicImg->sprite, menu->musicSprite);
  // The list goes on with songB: the stopped clip is not played again.
  EXPECT_EQ(Played(), (std::vector<std::string>{"songA", "toggle", "toggle", "songB"}));
}

TEST_F(SettingsTest, PauseMenuShowsTheSwitchesOnlyTheFirstTime) {
  struct Case {
    bool sound, music;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << " music " << c.music);
    Load(c.sound, c.music);
    menu->BuildTargetPauseMenu();
    EXPECT_TRUE(menu->targetBuilt);
    EXPECT_EQ(menu->soundImg->sprite, c.sound ? menu->soundSprite : menu->noSoundSprite);
    EXPECT_EQ(menu->musicImg->sprite, c.music ? menu->musicSprite : menu->noMusicSprite);
    // The flags are turned round so that a second build which refreshed the pictures would show.
    // They are expected to keep the state of the first build.
    StaticData::hasSound = !c.sound;
    StaticData::hasMusic = !c.music;
    menu->BuildTargetPauseMenu();
    EXPECT_EQ(menu->soundImg->sprite, c.sound ? menu->soundSprite : menu->noSoundSprite);
    EXPECT_EQ(menu->musicImg->sprite, c.music ? menu->musicSprite : menu->noMusicSprite);
    // Each case needs a new menu, since targetBuilt stays set on the old one.
    ResetWorld();
  }
}

TEST_F(SettingsTest, PlaceholderButtonsOnlyWriteTheirLogLine) {
  Load(true, false);
  struct Case {
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*press)(CorePauseMenu&);
    const char* line;
  };
  const Case cases[] = {{[](CorePauseMenu& m) { m.OpenThemesMenu(); }, "themes"},
                        {[](CorePauseMenu& m) { m.ConnectToFB(); }, "facebook"},
                        {[](CorePauseMenu& m) { m.SendEmail(); }, "écrire email"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine::LogCapture log;
    c.press(*menu);
    // Exactly one line is allowed, so a button that began to do more and logged it would fail
    // here.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, c.line);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Log);
  }
  // Sound is on in this case, so the silence comes from the buttons and not from the switch.
  EXPECT_TRUE(Played().empty());
}

TEST_F(SettingsTest, TutorialButtonOpensTheScreensTutorial) {
  Load(true, false);
  // openTutorial is not set yet, so the menu has to check it before calling.
  menu->OpenTutorials();  // no tutorial on this screen: nothing happens
  int opened = 0;
  menu->openTutorial = [&] { ++opened; };
  menu->OpenTutorials();
  EXPECT_EQ(opened, 1);
}

TEST_F(SettingsTest, SettingsPanelReadsTheStoreAndLabelsTheSwitches) {
  struct Case {
    bool nosound, nomusic, nonotification;
  };
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false}, Case{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.nosound << c.nomusic << c.nonotification);
    StaticLanguage::music = "Musique";
    StaticLanguage::sound = "Son";
    StaticLanguage::privacy = "Légal";
    // Both flags start true, so a false one further down must have come from the store.
    Load(true, true);
    // Emptied first, because a missing key means on. The case {true, false, true} stores nosound
    // and nonotifications, and must give sound off, music on and notifications off.
    PlayerPrefs::DeleteAll();
    if (c.nosound) PlayerPrefs::SetInt("nosound", 1);
    if (c.nomusic) PlayerPrefs::SetInt("nomusic", 1);
    if (c.nonotification) PlayerPrefs::SetInt("nonotifications", 1);
    auto* panel = settings->gameObject();
    // The labels have to exist before the panel is enabled, since its start fills them from
    // StaticLanguage.
    settings->musicText = engine::GameObject::Create("MusicLabel", panel, true)->AddComponent<engine::Text>();
    settings->soundText = engine::GameObject::Create("SoundLabel", panel, true)->AddComponent<engine::Text>();
    settings->privacyText = engine::GameObject::Create("PrivacyLabel", panel, true)->AddComponent<engine::Text>();
    settings->SetEnabled(true);
    Frames(1);  // its Start loads the settings
    EXPECT_EQ(StaticData::hasSound, !c.nosound);
    EXPECT_EQ(StaticData::hasMusic, !c.nomusic);
    EXPECT_EQ(StaticData::hasNotif, !c.nonotification);
    EXPECT_EQ(settings->soundImg->sprite, c.nosound ? settings->noSoundSprite : settings->soundSprite);
    EXPECT_EQ(settings->musicImg->sprite, c.nomusic ? settings->noMusicSprite : settings->musicSprite);
    EXPECT_EQ(settings->musicText->text, "Musique");
    EXPECT_EQ(settings->soundText->text, "Son");
    EXPECT_EQ(settings->privacyText->text, "Légal");
    ResetWorld();
  }
}

TEST_F(SettingsTest, SettingsPanelSwitchesChangeSilently) {
  Load(true, true);
  const int songVoice = device.Plays().at(0).voice;
  // Two presses bring sound back to where it was, while the single music press leaves music off.
  settings->ToggleSound();
  settings->ToggleSound();
  settings->ToggleMusic();
  EXPECT_TRUE(StaticData::hasSound);
  EXPECT_FALSE(PlayerPrefs::HasKey("nosound"));
  EXPECT_FALSE(StaticData::hasMusic);
  EXPECT_TRUE(PlayerPrefs::HasKey("nomusic"));
  EXPECT_EQ(settings->musicImg->sprite, settings->noMusicSprite);
  EXPECT_FALSE(device.IsPlaying(songVoice));
  settings->ToggleMusic();
  // No "toggle" among the clips is what tells these switches from those of the pause menu. songB
  // is there because turning music on resumes after the stopped songA.
  EXPECT_EQ(Played(), (std::vector<std::string>{"songA", "songB"}));
}

}  // namespace
}  // namespace kavo
