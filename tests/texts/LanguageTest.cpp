/*
 * Pins down how StaticLanguage picks a language, steps to the next one and fills the text slots.
 * Expected texts come from three places: literals in the tests, the built-in sets reached through
 * Set, and the JSON files the sets are built from. The language, the texts and the preferences are
 * process-wide state, so the fixture clears them before and after each test, and loops that need a
 * clean start clear them again per row. Tests that compare pack names store the "new" key before
 * calling SetTexts, because its presence decides which pack order the names follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "TextsFixture.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "presentation/ArabicShaper.h"
#include "presentation/TextSets.h"

namespace {

using kavo::StaticLanguage;

// Matches the name exactly and throws when there is none, so a misspelt set name in a case table
// stops the test instead of being compared with empty texts. The reference points into the
// constant table behind TextSets(), so callers may keep it.
const kavo::TextSet& Set(std::string_view name) {
  for (const auto& set : kavo::TextSets())
    if (set.name == name) return set;
  throw std::runtime_error("no text set " + std::string(name));
}

// Looks at the raw store instead of using a typed getter, so a missing key and a value of another
// type both give nullopt. A stored empty string stays distinct from these: it comes back as "".
std::optional<std::string> StoredLanguage() {
  const auto& all = engine::PlayerPrefs::All();
  const auto it = all.find("language");
  if (it == all.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
  return std::get<std::string>(it->second);
}

// Distinct font names show which of the three the choice picked.
const char* const kTitan = "T";
const char* const kNoto = "N";
const char* const kMolto = "M";

// One row of the choice table. A nullopt in `stored` means the key is absent, which is not the
// same case as an empty stored name: the first follows the device, the second ends in English.
struct ChoiceCase {
  const char* what;
  std::optional<std::string> stored;  // "language" before the choice
  const char* device;
  const char* language;  // chosen, also what ends up stored
  int group;
  const char* font;
  const char* textSet;  // whose texts fill the slots
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.what; }

class LanguageChoiceTest : public TextsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoiceTest, PicksNameGroupFontAndTexts) {
  const ChoiceCase& c = GetParam();
  // With nullopt nothing is written, and the key is really absent because the fixture has just
  // emptied the store.
  if (c.stored) engine::PlayerPrefs::SetString("language", *c.stored);
  engine::Application::OverrideSystemLanguage(c.device);

  StaticLanguage::ChooseLanguage(kTitan, kNoto, kMolto);

  EXPECT_EQ(StaticLanguage::language, c.language);
  EXPECT_EQ(StaticLanguage::styleLanguage, c.group);
  EXPECT_EQ(StaticLanguage::font, c.font);
  // The outcome is written back even when it is a fallback: a stored "Dutch" has become "English"
  // by this point.
  EXPECT_EQ(StoredLanguage(), std::optional<std::string>(c.language));
  const auto& set = Set(c.textSet);
  const bool arabic = set.name == "Arabic";
  // The built-in sets hold Arabic unshaped while the slots hold it shaped, so the expected text
  // goes through the shaper for that set only.
  auto expected = [arabic](std::string_view s) { return arabic ? kavo::ArabicShaper::Shape(s) : std::string(s); };
  EXPECT_EQ(StaticLanguage::level, expected(set.Text("level")));
  EXPECT_EQ(StaticLanguage::stageName[0], expected(set.Text("stageName[0]")));
  EXPECT_EQ(StaticLanguage::tutorialSentence[2], expected(set.Text("tutorialSentence[2]")));
}

// Group and font go together: 0 with T, 1 with N, 2 with M. `language` and `textSet` differ only
// for "Chinese", which has no set of its own and shows the simplified one. Each description also
// becomes a test name, so two rows must not differ in punctuation or spaces alone.
const ChoiceCase kChoices[] = {
    {"stored name wins over the device", "German", "French", "German", 0, kTitan, "German"},
    {"no stored name: the device's", std::nullopt, "Portuguese", "Portuguese", 0, kTitan, "Portuguese"},
    {"second list", std::nullopt, "Korean", "Korean", 1, kNoto, "Korean"},
    {"third list", std::nullopt, "Russian", "Russian", 2, kMolto, "Russian"},
    {"Bulgarian is third list", "Bulgarian", "English", "Bulgarian", 2, kMolto, "Bulgarian"},
    {"Malay is first list", "Malay", "English", "Malay", 0, kTitan, "Malay"},
    {"Chinese reads the simplified set", "Chinese", "English", "Chinese", 1, kNoto, "ChineseSimplified"},
    {"traditional Chinese", std::nullopt, "ChineseTraditional", "ChineseTraditional", 1, kNoto,
     "ChineseTraditional"},
    {"Arabic device", std::nullopt, "Arabic", "Arabic", 1, kNoto, "Arabic"},
    {"Arabic stored over another device language", "Arabic", "English", "Arabic", 1, kNoto, "Arabic"},
    {"unknown device language", std::nullopt, "Unknown", "English", 0, kTitan, "English"},
    {"unmapped stored name", "Dutch", "French", "English", 0, kTitan, "English"},
    {"names are case-sensitive", "french", "French", "English", 0, kTitan, "English"},
    {"empty stored name", "", "French", "English", 0, kTitan, "English"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LanguageChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) {
                           // GoogleTest accepts no spaces or punctuation in parameter names, so
                           // only letters and digits are kept: "no stored name: the device's"
                           // becomes "nostorednamethedevices".
                           std::string name;
                           for (const char ch : std::string(info.param.what))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

class LanguageStateTest : public TextsTest {};

// Only a stored text is a choice; anything else under the key is replaced by the device's.
TEST_F(LanguageStateTest, AStoreOfAnotherTypeIsNoChoiceAndIsReplaced) {
  engine::PlayerPrefs::SetInt("language", 7);
  engine::Application::OverrideSystemLanguage("Greek");
  StaticLanguage::ChooseLanguage();
  EXPECT_EQ(StaticLanguage::language, "Greek");
  // Called without arguments, ChooseLanguage uses the class's own fonts; Greek belongs to the
  // group that takes notoFont.
  EXPECT_EQ(StaticLanguage::font, StaticLanguage::notoFont);
  EXPECT_EQ(StoredLanguage(), std::optional<std::string>("Greek"));
}

// Holds only because the fixture's reset also clears what earlier tests left in the static
// members. AllTexts lists each slot even while its text is empty, hence 84 entries here too.
TEST_F(LanguageStateTest, StartsEmptyUntilTheFirstFill) {
  EXPECT_EQ(StaticLanguage::language, "");
  EXPECT_EQ(StaticLanguage::styleLanguage, 0);
  EXPECT_EQ(StaticLanguage::titleFontSize, 0);
  const auto texts = StaticLanguage::AllTexts();
  EXPECT_EQ(texts.size(), 84u);
  for (const auto& [name, text] : texts) EXPECT_EQ(text, "") << name;
}

struct NextCase {
  const char* from;
  const char* to;
  const char* textSet;
};

// Malay is the last name, so it wraps to English. "Chinese" and "ChineseSimplified" are
// neighbouring names that show the same texts, so that step changes the name but not the wording.
// A name outside the list lands on French, just as a step from English does.
TEST_F(LanguageStateTest, NextLanguageStepsWrapsAndFallsBackToFrench) {
  const NextCase cases[] = {{"English", "French", "French"},
                            {"Italian", "Chinese", "ChineseSimplified"},
                            {"Chinese", "ChineseSimplified", "ChineseSimplified"},
                            {"Vietnamese", "SerboCroatian", "SerboCroatian"},
                            {"Arabic", "Malay", "Malay"},
                            {"Malay", "English", "English"},
                            {"Dutch", "French", "French"},
                            {"", "French", "French"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // The fixture clears state once per test, not per row. The last two rows both expect French,
    // so without this the final one could pass on what the "Dutch" row left in the store and the
    // slots.
    Reset();
    // Only the member is set and the store stays empty, which shows that the step starts from the
    // current name and not from the stored one.
    StaticLanguage::language = c.from;
    EXPECT_EQ(StaticLanguage::NextLanguage(), c.to);
    EXPECT_EQ(StaticLanguage::language, c.to);
    EXPECT_EQ(StoredLanguage(), std::optional<std::string>(c.to));
    EXPECT_EQ(StaticLanguage::continueTitle, Set(c.textSet).Text("continueTitle"));
  }
}

TEST_F(LanguageStateTest, StepsThroughAllTwentyFiveAndBack) {
  StaticLanguage::language = "English";
  std::vector<std::string> seen;
  for (int i = 0; i < 25; ++i) seen.push_back(StaticLanguage::NextLanguage());
  EXPECT_EQ(seen.back(), "English");
  // The steps give French first and English last, while the list starts with English. Moving the
  // last entry to the front lines the two up: [French, ..., Malay, English] becomes [English,
  // French, ..., Malay]. std::vector allows inserting a copy of one of its own elements.
  seen.insert(seen.begin(), seen.back());
  seen.pop_back();
  EXPECT_EQ(seen, StaticLanguage::languageList);
}

TEST_F(LanguageStateTest, GroupsFollowTheThreeLists) {
  for (const auto& name : StaticLanguage::languageList) {
    const int group = StaticLanguage::GroupOf(name);
    EXPECT_GE(group, 0) << name << " is selectable but has no font group";
    // Adding the counts of all three lists catches a name that is missing (0) as well as one
    // entered twice, in one list or across two (2), where the font would depend on which list is
    // searched first.
    const int inLists = static_cast<int>(std::count(StaticLanguage::languageDefaultList.begin(),
                                                    StaticLanguage::languageDefaultList.end(), name)) +
                        static_cast<int>(std::count(StaticLanguage::languageNotoList.begin(),
                                                    StaticLanguage::languageNotoList.end(), name)) +
                        static_cast<int>(std::count(StaticLanguage::languageMoltoList.begin(),
                                                    StaticLanguage::languageMoltoList.end(), name));
    EXPECT_EQ(inLists, 1) << name;
  }
  EXPECT_EQ(StaticLanguage::GroupOf("Arabic"), 1);
  EXPECT_EQ(StaticLanguage::GroupOf("Unknown"), -1);
}

// The reference sets to the letter, checked through the slots the screens read.
TEST_F(LanguageStateTest, EnglishAndFrenchReadAsWritten) {
  // Puts the main pack order in force; without the key some pack names and subtitles would be
  // those of the older order.
  engine::PlayerPrefs::SetInt("new", 1);
  // The slot pointers are taken before any text is filled in. Those into lists stay valid only as
  // long as SetTexts writes the strings in place and does not reallocate the vectors.
  const struct {
    const char* language;
    const std::string* slot;
    const char* text;
  } cases[] = {
      {"English", &StaticLanguage::winTitle, "Level completed!"},
      {"English", &StaticLanguage::winSentence1, "% proceeded to"},
      {"English", &StaticLanguage::rewardSentence, "Watch a video and get 3 hints for 3 minutes!"},
      {"English", &StaticLanguage::rateSentence, "How much do you like Kavo Puzzle?"},
      {"English", &StaticLanguage::tutorialSentence[1], "You may have extra blocks that you don't have to use."},
      {"English", &StaticLanguage::stageName[9], "Letter & Co"},
      {"English", &StaticLanguage::stageName[19], "Genious"},
      {"English", &StaticLanguage::stageDifficulty[20], "block 10 to 11 levels"},
      {"English", &StaticLanguage::stageTitle[1], "Premium"},
      {"French", &StaticLanguage::winTitle, "Niveau terminé !"},
      {"French", &StaticLanguage::privacy, "Légal"},
      {"French", &StaticLanguage::rateThanks, "Merci beaucoup d'avoir noté notre app !"},
      {"French", &StaticLanguage::tutorialSentence[0], "Déplacez les blocs pour remplir la grille."},
      {"French", &StaticLanguage::stageName[15], "Érudit"},
      {"French", &StaticLanguage::stageName[27], "Demi-dieu"},
      {"French", &StaticLanguage::stageDifficulty[0], "niveaux de 3 à 5 blocs"},
  };
  for (const auto& c : cases) {
    StaticLanguage::SetTexts(c.language);
    EXPECT_EQ(*c.slot, c.text) << c.language;
  }
}

struct PackCase {
  const char* language;
  bool hasNew;
  int pack;
  const char* name;
  const char* subtitle;
};

// English has its own names for the older order; every other set names each pack after the
// level set it plays (pack 8 plays set 4 and pack 4 set 5 without "new").
TEST_F(LanguageStateTest, OlderPackOrderNamesPacksAfterTheLevelSetsTheyPlay) {
  // Pack 8 shows the shift: French reads "Grand Maître", 9 à 10 with "new" and "Avancé", 5 à 6
  // without. English takes the same subtitles but its own names, so pack 8 is "Regular" there.
  // Pack 3 keeps its subtitle in both orders, yet its English name changes from "Regular" to
  // "Advanced".
  const PackCase cases[] = {
      {"English", false, 8, "Regular", "block 5 to 6 levels"},
      {"English", true, 8, "Great Master", "block 9 to 10 levels"},
      {"English", false, 3, "Advanced", "block 3 to 6 levels"},
      {"English", true, 3, "Regular", "block 3 to 6 levels"},
      {"English", false, 4, "Senior", "block 6 to 7 levels"},
      {"English", false, 7, "Great Master", "block 9 to 10 levels"},
      {"English", false, 2, "Junior", "block 3 to 6 levels"},
      {"English", false, 9, "Letter & Co", "block 6 to 10 levels"},
      {"French", false, 8, "Avancé", "niveaux de 5 à 6 blocs"},
      {"French", true, 8, "Grand Maître", "niveaux de 9 à 10 blocs"},
      {"French", false, 4, "Senior", "niveaux de 6 à 7 blocs"},
      {"French", false, 3, "Régulier", "niveaux de 3 à 6 blocs"},
      {"French", false, 9, "Lettres & Co", "niveaux de 6 à 10 blocs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.hasNew ? " with" : " without") + " \"new\", pack " +
                 std::to_string(c.pack));
    // Removes the "new" key of the row before. The texts need no clearing, since the next SetTexts
    // overwrites the names being checked.
    engine::PlayerPrefs::DeleteAll();
    if (c.hasNew) engine::PlayerPrefs::SetInt("new", 1);
    StaticLanguage::SetTexts(c.language);
    EXPECT_EQ(StaticLanguage::stageName[static_cast<std::size_t>(c.pack)], c.name);
    EXPECT_EQ(StaticLanguage::stageDifficulty[static_cast<std::size_t>(c.pack)], c.subtitle);
  }
}

// Going back to the main order must not leave older-order names behind.
TEST_F(LanguageStateTest, RefillingAfterTheOlderOrderRestoresTheMainNames) {
  // The store is still empty, so this fill uses the older order and leaves pack 8 as "Regular" and
  // pack 3 as "Advanced". The second fill has to replace both.
  StaticLanguage::SetTexts("English");
  engine::PlayerPrefs::SetInt("new", 1);
  StaticLanguage::SetTexts("English");
  EXPECT_EQ(StaticLanguage::stageName[8], "Great Master");
  EXPECT_EQ(StaticLanguage::stageName[3], "Regular");
}

TEST_F(LanguageStateTest, AnUnknownSetNameChangesNothing) {
  // Filling with French first makes a wrongly cleared slot visible as well as a wrongly filled
  // one; from empty slots, clearing would go unnoticed.
  StaticLanguage::SetTexts("French");
  const auto before = StaticLanguage::AllTexts();
  for (const char* name : {"Klingon", "french", "Unknown", "", "Chinese "}) {
    engine::LogCapture log;
    StaticLanguage::SetTexts(name);
    EXPECT_EQ(StaticLanguage::AllTexts(), before) << name;
  }
  EXPECT_EQ(StaticLanguage::language, "");  // SetTexts never touches the current name
}

// The text of a slot as its language's file in assets/texts has it: "level" or "stageName[8]".
std::string FromFile(const nlohmann::json& set, const std::string& slot) {
  const auto open = slot.find('[');
  if (open == std::string::npos) return set.at(slot).get<std::string>();
  // std::stoul stops at the closing bracket, so "stageName[8]" is cut to "8]" and gives 8. The
  // at() calls throw on a missing key or an index past the end, so a gap in the file fails the
  // test.
  const auto index = static_cast<std::size_t>(std::stoul(slot.substr(open + 1)));
  return set.at(slot.substr(0, open)).at(index).get<std::string>();
}

nlohmann::json ReadSet(const std::string& name) {
  std::ifstream in(std::string(KAVO_TEXTS_DIR) + "/" + name + ".json");
  // Without this check a missing file would reach the parser as empty input and show up as a
  // syntax error that does not name the set.
  if (!in) throw std::runtime_error("cannot read the text set " + name);
  return nlohmann::json::parse(in);
}

// Every selectable name fills all 84 slots, each from its own language's file, and Arabic
// arrives shaped.
TEST_F(LanguageStateTest, EverySelectableLanguageFillsEverySlotFromItsFile) {
  // FromFile reads the main stageName and stageDifficulty lists, so the main order must be in
  // force for the slots to match them.
  engine::PlayerPrefs::SetInt("new", 1);
  for (const auto& name : StaticLanguage::languageList) {
    SCOPED_TRACE(name);
    StaticLanguage::SetTexts(name);
    const nlohmann::json file = ReadSet(name == "Chinese" ? "ChineseSimplified" : name);
    const bool arabic = name == "Arabic";
    const auto texts = StaticLanguage::AllTexts();
    ASSERT_EQ(texts.size(), 84u);
    for (const auto& [slot, text] : texts) {
      EXPECT_FALSE(text.empty()) << slot;
      const std::string expected = FromFile(file, slot);
      EXPECT_EQ(text, arabic ? kavo::ArabicShaper::Shape(expected) : expected) << slot;
      // The comparison above runs the same shaper on both sides, so it would still pass if the
      // shaper returned its input unchanged. This scan closes that gap: a beh left as U+0628
      // fails, while its presentation forms from U+FE8F up pass.
      if (arabic) {
        // Hamza and the kashida join nothing and have no forms to take.
        for (const char32_t c : engine::utf8::Decode(text))
          EXPECT_FALSE(c > 0x0621 && c <= 0x064A && c != 0x0640) << slot << " holds an unshaped letter";
      }
    }
  }
}

// The slot table names the screens' own fields: the generated list and the members agree.
TEST_F(LanguageStateTest, EachSlotNameIsTheFieldOfThatName) {
  const struct {
    const char* name;
    const std::string* field;
  } cases[] = {
      {"tutorialTitle", &StaticLanguage::tutorialTitle},
      {"level", &StaticLanguage::level},
      {"rateThanks", &StaticLanguage::rateThanks},
      {"tutorialSentence[0]", &StaticLanguage::tutorialSentence[0]},
      {"stageTitle[1]", &StaticLanguage::stageTitle[1]},
      {"stageName[8]", &StaticLanguage::stageName[8]},
      {"stageDifficulty[27]", &StaticLanguage::stageDifficulty[27]},
  };
  // This call resizes the lists to their declared lengths. The addresses in `cases` were taken
  // before it and still compare equal because a resize to the length a list already has moves
  // nothing.
  const auto fields = kavo::TextSlotFields();
  for (const auto& c : cases) {
    const std::size_t i = kavo::TextSlotIndex(c.name);
    // TextSlotIndex answers kTextSlotCount for a name it does not know, so this has to stop the
    // test before `fields` is read out of bounds.
    ASSERT_LT(i, kavo::kTextSlotCount) << c.name;
    EXPECT_EQ(fields[i], c.field) << c.name;
  }
  // The pack lists end at index 27, so 28 is the first index that must be unknown. Text in turn
  // answers an unknown slot name with an empty string.
  EXPECT_EQ(kavo::TextSlotIndex("stageName[28]"), kavo::kTextSlotCount);
  EXPECT_EQ(Set("French").Text("privacy"), "Légal");
  EXPECT_EQ(Set("French").Text("nothing"), "");
}

// The sets are matched in the order the build was given them, each name once.
TEST_F(LanguageStateTest, TheSetsAreThoseOfTheLanguageFileInItsOrder) {
  std::ifstream in(std::string(KAVO_TEXTS_DIR) + "/languages.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> listed;
  // Whole lines are compared, so a name line in languages.txt must hold the bare name, with no
  // trailing space or comment.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') listed.push_back(line);
  std::vector<std::string> built;
  for (const auto& set : kavo::TextSets()) built.emplace_back(set.name);
  EXPECT_EQ(built, listed);
  // One fewer than the 25 selectable names, because "Chinese" borrows the simplified set.
  EXPECT_EQ(built.size(), 24u);
}

TEST_F(LanguageStateTest, EachTranslationIsItsOwn) {
  engine::PlayerPrefs::SetInt("new", 1);
  StaticLanguage::SetTexts("English");
  const auto english = StaticLanguage::AllTexts();
  for (const auto& set : kavo::TextSets()) {
    if (set.name == "English") continue;
    StaticLanguage::SetTexts(std::string(set.name));
    const auto texts = StaticLanguage::AllTexts();
    int same = 0;
    // Relies on AllTexts giving the slots in the same order on each call, so that equal indexes
    // mean the same slot. With 84 slots, 19 matches still pass and 20 fail.
    for (std::size_t i = 0; i < texts.size(); ++i) same += texts[i].second == english[i].second;
    // Names such as "Standard", "Premium", "Junior" or "Expert" may be borrowed; a set that is
    // mostly English is a copy left untranslated.
    EXPECT_LT(same, 20) << set.name;
  }
}

}  // namespace
