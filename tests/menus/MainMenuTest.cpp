// The main menu: its first opening (progress, language, banner), Play on a fresh or an old
// install, coming back from the pack menu, and the settings pop-up.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "MenusFixture.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "menus/MenuManager.h"
#include "menus/MenuServices.h"
#include "presentation/StaticLanguage.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

// Opens the main menu under chosen preferences and checks where its buttons lead and what state it
// leaves behind. A first opening in the process loads progress and language and plays an entry
// animation, which ends by setting StaticData::gameHasStared. Later openings take a shorter path,
// so tests of that path open the scene twice and let the first animation finish in between.
// Preferences and the device language have to be set before Open, because the menu reads them
// while it opens.
class MainMenu : public MenusTest {
 protected:
  MenuManager* menu() { return Manager<MenuManager>("MenuManager"); }
  // Frames until the first entry animation has grown Play in.
  void WaitForPlay() {
    // Gives up after 120 frames, so a broken animation fails the ASSERT below instead of looping
    // forever.
    for (int i = 0; i < 120 && !StaticData::gameHasStared; ++i) Frames(1);
    Frames(30);
    ASSERT_TRUE(StaticData::gameHasStared);
  }
};

struct PlayCase {
  const char* what;
  const char* save;  // stored "json_save", or none
  // Stored as "first_version". The second case sets it without a save and still counts as fresh: a
  // missing save decides, not this key.
  bool firstVersion;
  const char* next;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << CaseName(c.what); }

const PlayCase kPlayCases[] = {
    {"fresh install", nullptr, false, "Board"},
    {"started before, never won a level", nullptr, true, "Board"},
    {"won a level before", R"({"c":0,"l":{"b0":1},"s":3,"se":1,"dse":0})", true, "LevelMenu"},
};

class MainMenuPlay : public MainMenu, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(MainMenuPlay, PlayLeadsAFreshInstallToTheFirstLevelAndAnyOtherToThePackMenu) {
  const PlayCase& c = GetParam();
  if (c.save) PlayerPrefs::SetString("json_save", c.save);
  if (c.firstVersion) PlayerPrefs::SetString("first_version", "1.0.0");
  Open("MainMenu");
  const bool fresh = c.save == nullptr;
  EXPECT_EQ(menu()->firstLaunch, fresh);
  EXPECT_EQ(StaticData::showFirstTuto, fresh);
  WaitForPlay();
  // A marker value: a fresh install must replace it with level 0, while any other must leave it at
  // 77 on the way to the pack menu.
  StaticData::_chosen_level = 77;  // whatever was chosen before
  Tap(Find("Canvas/SafeArea/Play"));
  EXPECT_EQ(StaticData::previousScene, "MainMenu");
  ASSERT_TRUE(FramesUntilScene(c.next, 60));
  // The whole list is compared in order, covering both the opening and the press on Play, so an
  // extra or repeated request fails too.
  const std::vector<std::string> asked = {
      "ShowBanner(false)", "TrackEvent(kvplay,platform=" + Application::platform + ")", "ShowInterstitial"};
  EXPECT_EQ(MenuServices::requests, asked);
  if (fresh) {
    EXPECT_EQ(StaticData::_chosen_level, 0);
    EXPECT_EQ(StaticData::chartNumber, 0);
    EXPECT_TRUE(StaticData::newLevel);
    EXPECT_EQ(StaticData::panelName, "Novice");
  } else {
    EXPECT_EQ(StaticData::_chosen_level, 77);
  }
}

INSTANTIATE_TEST_SUITE_P(Installs, MainMenuPlay, ::testing::ValuesIn(kPlayCases), ::testing::PrintToStringParamName());

// What the device reports and what is stored, then the language, style and font that must follow.
// A stored language wins over the device's, and a device language without texts falls back to
// English.
struct LanguageCase {
  const char* device;
  const char* stored;  // "language" before, or none
  const char* language;
  // In these cases style goes with the font: 0 with titan, 1 with noto, 2 with molto.
  int style;
  const char* font;
  const char* soundLabel;
};
// Streaming a null char pointer is undefined, hence the tests on stored. Names come out as
// DutchDevice or EnglishDeviceArabicStored, which keeps the four English devices apart.
void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << c.device << "Device" << (c.stored ? c.stored : "") << (c.stored ? "Stored" : "");
}

const LanguageCase kLanguageCases[] = {
    {"Portuguese", nullptr, "Portuguese", 0, "titan", "Som"},
    {"Arabic", nullptr, "Arabic", 1, "noto", "الصوت"},    // shaped as drawn
    {"Dutch", nullptr, "English", 0, "titan", "Sound"},   // in no list
    {"English", "Arabic", "Arabic", 1, "noto", "الصوت"},  // a stored Arabic wins too
    {"English", "Japanese", "Japanese", 1, "noto", "効果音"},
    {"English", "Russian", "Russian", 2, "molto", "Звук"},
    {"English", "Chinese", "Chinese", 1, "noto", "音效"},  // the simplified texts
};

class MainMenuLanguage : public MainMenu, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(MainMenuLanguage, TheFirstOpeningChoosesTheLanguageAndItsFont) {
  const LanguageCase& c = GetParam();
  Application::OverrideSystemLanguage(c.device);
  if (c.stored) PlayerPrefs::SetString("language", c.stored);
  Open("MainMenu");
  EXPECT_EQ(StaticLanguage::language, c.language);
  EXPECT_EQ(StaticLanguage::styleLanguage, c.style);
  EXPECT_EQ(StaticLanguage::font, c.font);
  // The choice is written back even when nothing was stored: a Dutch device leaves "English" in
  // the preferences.
  EXPECT_EQ(PlayerPrefs::GetString("language"), c.language);
  // Arabic labels are drawn in shaped form, so the plain text of the table goes through the same
  // conversion first. The std::string makes this a comparison of text; two char pointers would
  // compare addresses.
  const std::string label = c.language == std::string("Arabic") ? StaticLanguage::ReturnRTLString(c.soundLabel) : c.soundLabel;
  EXPECT_EQ(menu()->soundText->text, label);
  EXPECT_EQ(menu()->soundText->font, c.font);
}

INSTANTIATE_TEST_SUITE_P(Devices, MainMenuLanguage, ::testing::ValuesIn(kLanguageCases),
                         ::testing::PrintToStringParamName());

TEST_F(MainMenu, ALaterVisitTakesAStoredArabic) {
  Open("MainMenu");
  // Lets the first entry animation finish, so that the next Open counts as a later visit.
  Frames(90);
  PlayerPrefs::SetString("language", "Arabic");
  Open("MainMenu");
  EXPECT_EQ(StaticLanguage::language, "Arabic");
  EXPECT_EQ(StaticLanguage::styleLanguage, 1);
  EXPECT_EQ(menu()->languageText->text, MenuManager::DisplayName("Arabic"));
}

TEST_F(MainMenu, ComingBackFromThePackMenuGrowsEverythingInWithoutLoadingAgain) {
  PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":3},"s":7,"se":2,"dse":0})");
  Open("MainMenu");
  WaitForPlay();
  ASSERT_EQ(StaticData::_stars_total, 7);
  // Meanwhile the store changed; a later visit does not read it again.
  PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":9},"s":99,"se":2,"dse":0})");
  // Set by hand, since the test never goes through the pack menu itself.
  StaticData::previousScene = "LevelMenu";
  Open("MainMenu");
  EXPECT_FALSE(menu()->start);
  EXPECT_FALSE(menu()->firstLaunch);
  // Still the 7 of the first load; 99 would mean the store was read again.
  EXPECT_EQ(StaticData::_stars_total, 7);
  EXPECT_FALSE(Find("Canvas/LaunchBG")->activeSelf());
  const char* bodies[] = {"Canvas/SafeArea/Title/Body", "Canvas/SafeArea/Play/Image", "Canvas/SafeArea/ButtonTuto/Image",
                          "Canvas/SafeArea/ButtonSettings/Image", "Canvas/SafeArea/StarContainer/Star0/Star",
                          "Canvas/SafeArea/StarContainer/Star2/Star"};
  // Checked before a frame has run: the bodies must start at nothing, or they would flash at full
  // size.
  for (const char* b : bodies) EXPECT_EQ(Find(b)->transform()->localScale.x, 0) << b;
  Frames(18 + 12);  // 0.3 s, then half of the growth
  // The exact size is left open; what matters is that growth is under way and that the other
  // bodies match the first, so they grow together.
  const float half = Find(bodies[0])->transform()->localScale.x;
  EXPECT_GT(half, 0.2f);
  for (const char* b : bodies) EXPECT_FLOAT_EQ(Find(b)->transform()->localScale.x, half) << b;
  // 12 frames being half, the growth ends at frame 18 + 24 = 42; this brings the total to 50.
  Frames(20);
  for (const char* b : bodies) EXPECT_EQ(Find(b)->transform()->localScale.x, 1) << b;
}

TEST_F(MainMenu, ASecondSettingsPressWhileItOpensIsIgnoredAndSoIsClosing) {
  Open("MainMenu");
  WaitForPlay();
  GameObject* body = Find("Canvas/SettingsContainer/SettingsBody");
  menu()->OpenSettings();
  // While isAnim is set, both opening and closing are ignored.
  EXPECT_TRUE(menu()->isAnim);
  Frames(6);
  // A copy, so it keeps the position from before the second press.
  const Vector2 halfway = body->rectTransform()->anchoredPosition;
  menu()->OpenSettings();  // would put the card back at its start
  EXPECT_EQ(body->rectTransform()->anchoredPosition, halfway);
  menu()->CloseSettings();
  // 26 frames in all since opening. The card must have arrived, and the CloseSettings call made on
  // the way must have had no effect.
  Frames(20);
  EXPECT_FALSE(menu()->isAnim);
  EXPECT_TRUE(Find("Canvas/SettingsContainer")->activeSelf());
  EXPECT_EQ(body->rectTransform()->anchoredPosition, (Vector2{0, 30}));
  // Once open, closing works, and the pop-up is gone after its 0.3 s.
  menu()->CloseSettings();
  // 0.3 s is 18 frames, so 20 are enough.
  Frames(20);
  EXPECT_FALSE(Find("Canvas/SettingsContainer")->activeSelf());
}

TEST_F(MainMenu, TheLanguageButtonStepsThroughTheLanguages) {
  Open("MainMenu");
  Frames(90);
  Open("MainMenu");  // a later visit: no first-opening rule
  menu()->ChangeLanguage();
  EXPECT_EQ(StaticLanguage::language, "French");
  EXPECT_EQ(PlayerPrefs::GetString("language"), "French");
  EXPECT_EQ(menu()->soundText->text, "Son");
  EXPECT_EQ(menu()->languageText->text, "Français");
  // Preference and current language are set together so that they agree, whichever the step starts
  // from. Malay is the last in the list, and the step wraps round to English.
  PlayerPrefs::SetString("language", "Malay");
  StaticLanguage::language = "Malay";
  menu()->ChangeLanguage();
  EXPECT_EQ(StaticLanguage::language, "English");
}

TEST_F(MainMenu, ThePrivacyButtonOpensTheAddressOfTheSettings) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kavo-privacy-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path opener = dir / "opener", record = dir / "opened";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".part' && mv '" << record.string()
                        << ".part' '" << record.string() << "'\n";
  // A newly written file is not executable, and the script has to be run as a program.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  Application::SetUrlOpener(opener.string());
  Open("MainMenu");
  menu()->OpenPrivacySettings();
  // The opener may still be running when OpenPrivacySettings returns, so this polls for up to 200
  // * 10 ms = 2 s.
  for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  // If the record never appeared, this stays empty and the checks below fail.
  std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(opened, MenuServices::PrivacyPolicyUrl());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(opened.rfind("https://", 0), 0u);
  Application::SetUrlOpener("");
  std::filesystem::remove_all(dir);
}

}  // namespace
