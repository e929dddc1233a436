// The language a player picks in the game's settings is the one the next starts show, on the
// first visit of the main menu in a process as on any other, whatever the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

const std::string kSettings = "//ButtonSettings";
const std::string kLanguageButton = "//ButtonLanguage";
const std::string kOptionsTitle = "//SettingsBody/OptionsTitle";

// Whether a shaped Arabic text is what a label shows: letters in their presentation forms.
bool ShowsArabic(const std::string& text) {
  // U+FE70..U+FEFF in UTF-8: EF B9 B0 .. EF BB BF.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
    if (a == 0xEF && (b == 0xB9 || b == 0xBA || b == 0xBB)) return true;
  }
  return false;
}

// Opens the main menu's settings pop-up and waits for it to settle.
void OpenSettings(MenuPlayer& p) {
  ASSERT_TRUE(p.WaitForScene("MainMenu"));
  ASSERT_TRUE(p.WaitForScale("//Play/Image", 1));
  p.Tap(kSettings, 40);
  ASSERT_TRUE(p.Active(kOptionsTitle));
}

class LanguageRestart : public ::testing::Test {
 protected:
  void SetUp() override { data_ = TempDir("language"); }
  void TearDown() override { std::filesystem::remove_all(data_); }
  std::string data_;
};

TEST_F(LanguageRestart, ArabicPickedOnTheFirstVisitStaysThroughThreeRestarts) {
  {
    MenuPlayer p({"--data-dir", data_, "--language", "English"});
    OpenSettings(p);
    EXPECT_EQ(p.Get(kOptionsTitle, "text"), "OPTIONS");
    // English to Arabic is 23 steps of the language button, all on this first visit.
    for (int i = 0; i < 23; ++i) p.Tap(kLanguageButton, 3);
    EXPECT_EQ(p.State("StaticLanguage", "language"), "Arabic");
    EXPECT_EQ(p.Pref("language"), "Arabic");
    EXPECT_TRUE(ShowsArabic(p.Get(kOptionsTitle, "text").get<std::string>())) << p.Get(kOptionsTitle, "text");
    EXPECT_EQ(p.Quit(), 0);
  }
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    MenuPlayer p({"--data-dir", data_, "--language", "English"});
    OpenSettings(p);
    const std::string title = p.Get(kOptionsTitle, "text");
    EXPECT_TRUE(ShowsArabic(title)) << title;
    EXPECT_EQ(p.Get(kOptionsTitle, "Text.font"), "noto");
    EXPECT_EQ(p.State("StaticLanguage", "language"), "Arabic");
    EXPECT_EQ(p.Pref("language"), "Arabic");
    if (start == 3) p.Screenshot("language_arabic_after_restarts");
    EXPECT_EQ(p.Quit(), 0);
  }
}

}  // namespace
