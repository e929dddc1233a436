// The pack menu's hidden debug console: the presses that open it, stars, languages, and the
// banner-room switch with its progress side effects and what saving writes.
#include "MenusFixture.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/LevelManager.h"
#include "presentation/StaticLanguage.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

// Works the hidden console through taps on the star counter and direct calls to LevelManager, then
// checks both the live state and the stored preferences. A test stores a record, opens the pack
// menu, presses ten times and changes something. SaveAndClose then writes the changes and waits
// for the pack menu to open again, so later checks see what a reload makes of the saved data. The
// order matters: a record has to be stored before OpenMenu if the menu is to load it.
class DebugConsole : public MenusTest {
 protected:
  // Looked up on each call and not kept by the tests, because closing the console opens the scene
  // again and the checks after that need the current manager.
  LevelManager* lm() { return Manager<LevelManager>("LevelManager"); }
  void OpenMenu() {
    Open("LevelMenu");
    Frames(60);
  }
  void Press(int times) {
    for (int i = 0; i < times; ++i) Tap(Find("Canvas/SafeArea/TopMenu/Star"));
  }
  void SaveAndClose() {
    // Saving comes before closing, since closing leads to the reload that reads the stored record.
    lm()->SaveDebugChanges();
    lm()->CloseDebugConsole();
    // An ASSERT in a helper leaves the helper only; the calling test still runs on.
    ASSERT_TRUE(FramesUntilScene("LevelMenu", 5));
    Frames(60);
  }
};

// Nine and then one more press pin the threshold from both sides. The 345 in the counter is the
// star total of the stored record.
TEST_F(DebugConsole, NinePressesOpenNothingAndTheTenthOpensIt) {
  StoreProgress(R"({"c":0,"l":{},"s":345,"se":1,"dse":0})");
  OpenMenu();
  Press(9);
  EXPECT_FALSE(lm()->debugConsole->activeSelf());
  Press(1);
  EXPECT_TRUE(lm()->debugConsole->activeSelf());
  EXPECT_EQ(lm()->debugCount->text, "345");
  EXPECT_EQ(lm()->debugLanguageText->text, "English");
  EXPECT_EQ(lm()->debugCustomText->text, "10");  // the page titles' height for Titan
  EXPECT_EQ(lm()->debugPubText->text, "enlever pub");
  // Closing counts afresh.
  lm()->CloseDebugConsole();
  // With the count back at 0, opening the console again takes another ten presses.
  EXPECT_EQ(lm()->debugNumb, 0);
}

// One run of the ad switch. Two toggles do not undo each other: switching the room off sets pack 0
// to 0 won, and switching it on sets it to 30, not back to the 5 that were stored.
struct BannerRoomCase {
  const char* what;
  int toggles;
  int progress0, levels;  // in memory after the toggles
  bool banner;
  const char* saved;
  int savedLevels;
};
void PrintTo(const BannerRoomCase& c, std::ostream* os) { *os << CaseName(c.what); }

const BannerRoomCase kBannerRoomCases[] = {
    {"room off", 1, 0, 0, false, R"({"c":0,"l":{"b0":0,"b1":2},"s":21,"se":3,"dse":0})", 0},
    {"room off and on again", 2, 30, 30, true, R"({"c":0,"l":{"b0":30,"b1":2},"s":21,"se":3,"dse":0})", 30},
};

class DebugBannerRoom : public DebugConsole, public ::testing::WithParamInterface<BannerRoomCase> {};

TEST_P(DebugBannerRoom, TheBannerRoomSwitchAndWhatSavingWrites) {
  const BannerRoomCase& c = GetParam();
  // Starts at a value that neither case expects, so finding 0 or 30 later proves that saving wrote
  // "levels".
  PlayerPrefs::SetInt("levels", 7);
  StoreProgress(R"({"c":0,"l":{"b0":5,"b1":2},"s":21,"se":3,"dse":0})");
  OpenMenu();
  Press(10);
  for (int i = 0; i < c.toggles; ++i) lm()->ToggleAd();
  // Checked before saving: the switch already changes the progress in memory, and SaveAndClose
  // only stores it.
  EXPECT_EQ(StaticData::chartProgress[0], c.progress0);
  EXPECT_EQ(StaticData::_levels_total, c.levels);
  EXPECT_EQ(StaticData::bannerloaded, c.banner);
  EXPECT_EQ(lm()->debugPub->GetChild(1)->GetComponent<Image>()->sprite, "menus/debug_valid");
  SaveAndClose();
  // The text is compared whole, so key order and spacing count. Pack 1, the stars and the other
  // fields must come through unchanged.
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), c.saved);
  EXPECT_EQ(PlayerPrefs::GetInt("levels"), c.savedLevels);
  // The reopened pack menu lays out without the banner room when it is off.
  EXPECT_EQ(Find("Canvas/SafeArea/AdBanner")->activeSelf(), c.banner);
  // Read from the reopened menu, so it shows the saved progress: "0/80" or "30/80".
  const std::string shown = lm()->Panel[0]->Find("Progress/Text")->GetComponent<Text>()->text;
  EXPECT_EQ(shown, std::to_string(c.progress0) + "/80");
}

INSTANTIATE_TEST_SUITE_P(Toggles, DebugBannerRoom, ::testing::ValuesIn(kBannerRoomCases),
                         ::testing::PrintToStringParamName());

TEST_F(DebugConsole, StarsAddedAndSavedOpenThePremiumPacks) {
  StoreProgress(R"({"c":0,"l":{},"s":1170,"se":1,"dse":0})", R"({"b0":{"l0":3}})");
  OpenMenu();
  // At 1170 stars the first premium pack is still shut; otherwise its opening below would prove
  // nothing.
  ASSERT_FALSE(lm()->Panel[14]->GetComponent<Button>()->interactable);
  Press(10);
  // Each call adds 50 stars: 1170 + 3 * 50 = 1320.
  for (int i = 0; i < 3; ++i) lm()->AddStar();
  EXPECT_EQ(lm()->debugCount->text, "1320");
  SaveAndClose();
  EXPECT_EQ(Find("Canvas/SafeArea/TopMenu/Star/Text")->GetComponent<Text>()->text, "1320");
  EXPECT_TRUE(lm()->Panel[14]->GetComponent<Button>()->interactable);
  EXPECT_TRUE(lm()->Panel[15]->GetComponent<Button>()->interactable);
  // 1320 stars open packs 14 and 15 but do not reach pack 16.
  EXPECT_FALSE(lm()->Panel[16]->GetComponent<Button>()->interactable);
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), R"({"c":0,"l":{},"s":1320,"se":1,"dse":0})");
  EXPECT_EQ(PlayerPrefs::GetString("json_history"), R"({"b0":{"l0":3}})");  // left as it was
}

struct DamagedSaveCase {
  const char* what;
  const char* stored;
  // When true, the menu opens with no record stored, so what gets saved is the empty state in
  // memory and nothing out of the damaged text.
  bool damagedAfterOpening;  // written behind the menu's back, after it loaded the record
  int toggles;
  const char* saved;
};
void PrintTo(const DamagedSaveCase& c, std::ostream* os) { *os << CaseName(c.what); }

// In the last three records only one part is damaged, and the sound parts survive: "l" as a list
// becomes an object while stars 21 stay, "five" gives way to the 0 the toggle sets while "b1"
// stays 2, and "many" stars become 0.
const DamagedSaveCase kDamagedSaveCases[] = {
    {"unreadable", "{\"c\":0,\"l\":{\"b3\":", true, 0, R"({"c":0,"l":{},"s":0,"se":0,"dse":0})"},
    {"no object", "[7,8]", true, 0, R"({"c":0,"l":{},"s":0,"se":0,"dse":0})"},
    {"progress no object", R"({"c":0,"l":[5,2],"s":21,"se":3,"dse":0})", false, 1,
     R"({"c":0,"l":{"b0":0},"s":21,"se":3,"dse":0})"},
    {"pack progress no number", R"({"c":0,"l":{"b0":"five","b1":2},"s":21,"se":3,"dse":0})", false, 1,
     R"({"c":0,"l":{"b0":0,"b1":2},"s":21,"se":3,"dse":0})"},
    {"stars no number", R"({"c":0,"l":{"b1":2},"s":"many","se":3,"dse":0})", false, 0,
     R"({"c":0,"l":{"b1":2},"s":0,"se":3,"dse":0})"},
};

class DebugDamagedSave : public DebugConsole, public ::testing::WithParamInterface<DamagedSaveCase> {};

// Saving over a stored "json_save" that cannot be kept whole keeps the stored text aside
// first, as every other write of the progress does.
TEST_P(DebugDamagedSave, SavingOverADamagedRecordKeepsItAside) {
  const DamagedSaveCase& c = GetParam();
  if (!c.damagedAfterOpening) StoreProgress(c.stored);
  OpenMenu();
  Press(10);
  if (c.damagedAfterOpening) PlayerPrefs::SetString("json_save", c.stored);
  for (int i = 0; i < c.toggles; ++i) lm()->ToggleAd();
  // Starts capturing only now, so a message logged while the menu first opened cannot satisfy the
  // check below.
  LogCapture log;
  SaveAndClose();
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), c.saved);
  // The copy set aside must equal the stored text exactly, without repair or reformatting.
  EXPECT_EQ(PlayerPrefs::GetString("json_save_damaged"), c.stored);
  EXPECT_TRUE(log.Contains("json_save_damaged")) << "the log says where the stored text went";
}

INSTANTIATE_TEST_SUITE_P(Records, DebugDamagedSave, ::testing::ValuesIn(kDamagedSaveCases),
                         ::testing::PrintToStringParamName());

TEST_F(DebugConsole, TheLanguageStepTakesArabicWithItsFont) {
  PlayerPrefs::SetString("language", "SerboCroatian");
  OpenMenu();
  Press(10);
  lm()->ChangeLanguage();
  EXPECT_EQ(lm()->debugLanguageText->text, "Arabic");
  EXPECT_EQ(StaticLanguage::styleLanguage, 1);
  EXPECT_EQ(StaticLanguage::font, "noto");
  // The language is stored at once; SaveDebugChanges has not been called here.
  EXPECT_EQ(PlayerPrefs::GetString("language"), "Arabic");
  lm()->ChangeLanguage();
  EXPECT_EQ(StaticLanguage::language, "Malay");
  // Style must go back to 0 when the step leaves Arabic, not stay at the value Arabic set.
  EXPECT_EQ(StaticLanguage::styleLanguage, 0);
}

}  // namespace
