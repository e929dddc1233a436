#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TextsFixture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "engine/Utf8.h"

namespace {

using kavo::StaticLanguage;

class FontFitTest : public RealFontsTest {
 protected:
  // A label of the given width (its height does not matter to fitting).
  static engine::Text* Label(const std::string& font, int size, float width) {
    engine::GameObject* g = engine::GameObject::Create("Label", nullptr, true);
    g->rectTransform()->sizeDelta = {width, 40};
    auto* text = g->AddComponent<engine::Text>();
    text->font = font;
    text->fontSize = size;
    return text;
  }
  static float Room(const engine::Text* text, int lines) {
    const float widths = lines < 2 ? 1.f : static_cast<float>(lines - 1) + 0.7f;
    return text->rectTransform()->rect().width * widths - 2;
  }
  static int Length(const std::string& message, engine::Text* text, int size) {
    return StaticLanguage::CalculateLengthOfMessage(message, text, size);
  }
};

struct FitCase {
  const char* font;
  const char* message;
  float width;
  int size;
  int lines;
};

// Texts as the screens fit them: short titles on one line, offers and questions on two.
const FitCase kFits[] = {
    {"titan", "Level completed!", 300, 40, 1},
    {"titan", "Level completed!", 120, 40, 1},
    {"titan", "Watch a video and get 3 hints for 3 minutes!", 300, 30, 2},
    {"titan", "Nouvelle couronne !", 150, 36, 1},
    {"noto", "观看视频即可在三分钟内获得三个提示！", 280, 30, 2},
    {"noto", "ดูวิดีโอเพื่อรับคำใบ้ 3 ครั้งเป็นเวลา 3 นาที!", 250, 28, 2},
    {"noto", "ﺍﻛﺘﻤﻞ ﺍﻟﻤﺴﺘﻮﻯ!", 90, 40, 1},
    {"noto", "Hoàn thành màn chơi!", 140, 36, 1},
    {"molto", "Уровень пройден!", 130, 40, 1},
    {"molto", "Посмотрите видео и получите 3 подсказки на 3 минуты!", 260, 30, 3},
};

TEST_F(FontFitTest, GivesTheLargestSizeThatFitsAndNeverGrows) {
  for (const auto& c : kFits) {
    SCOPED_TRACE(std::string(c.font) + " " + c.message + " in " + std::to_string(c.width));
    engine::Text* text = Label(c.font, c.size, c.width);
    const int size = StaticLanguage::SetFontSize(c.message, text, c.lines);
    ASSERT_GE(size, 1);
    ASSERT_LE(size, c.size);
    EXPECT_LT(static_cast<float>(Length(c.message, text, size)), Room(text, c.lines));
    if (size < c.size) {
      EXPECT_GE(static_cast<float>(Length(c.message, text, size + 1)), Room(text, c.lines));
    }
    EXPECT_EQ(text->fontSize, c.size) << "fitting only answers; the caller applies the size";
  }
}

TEST_F(FontFitTest, ATextThatFitsKeepsTheLabelSize) {
  for (const int size : {12, 30, 60}) {
    engine::Text* text = Label("titan", size, 400);
    EXPECT_EQ(StaticLanguage::SetFontSize("Level", text, 1), size);
  }
  // Never above the label's size, however much room there is.
  EXPECT_EQ(StaticLanguage::SetFontSize("OK", Label("noto", 20, 1000), 3), 20);
}

// A width where the text fits in 1.7 widths but not in one: two lines keep the size, one
// line must shrink; zero lines counts as one, three lines give 2.7 widths.
TEST_F(FontFitTest, LinesWidenTheRoomBySevenTenthsEach) {
  const std::string message = "Watch a video and get 3 hints for 3 minutes!";
  engine::Text* probe = Label("titan", 30, 100);
  const int full = Length(message, probe, 30);
  const float width = static_cast<float>(full) / 1.35f;
  const struct {
    int lines;
    bool keeps;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
  int oneLine = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    engine::Text* text = Label("titan", 30, width);
    const int size = StaticLanguage::SetFontSize(message, text, c.lines);
    if (c.keeps) {
      EXPECT_EQ(size, 30);
    } else {
      EXPECT_LT(size, 30);
    }
    if (c.lines == 1) oneLine = size;
    if (c.lines == 0) {
      EXPECT_EQ(size, StaticLanguage::SetFontSize(message, Label("titan", 30, width), 1));
    }
  }
  EXPECT_LT(oneLine, 30);
  // 2.7 widths hold what 1.7 do not.
  const float tight = static_cast<float>(full) / 2.2f;
  EXPECT_LT(StaticLanguage::SetFontSize(message, Label("titan", 30, tight), 2), 30);
  EXPECT_EQ(StaticLanguage::SetFontSize(message, Label("titan", 30, tight), 3), 30);
}

TEST_F(FontFitTest, ATextExactlyAsWideAsTheRoomIsMadeSmaller) {
  for (const char* font : {"titan", "noto", "molto"}) {
    SCOPED_TRACE(font);
    const std::string message = "Continue 12";
    const int length = Length(message, Label(font, 32, 10), 32);
    // room = width - 2 on one line
    EXPECT_LT(StaticLanguage::SetFontSize(message, Label(font, 32, static_cast<float>(length + 2)), 1), 32);
    EXPECT_EQ(StaticLanguage::SetFontSize(message, Label(font, 32, static_cast<float>(length + 3)), 1), 32);
  }
}

// No size fits a label narrower than its margin; fitting stops at 1 instead of counting down
// for ever.
TEST_F(FontFitTest, ALabelTooNarrowForAnySizeGetsSizeOne) {
  for (const float width : {2.f, 1.f, 0.f, -40.f}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(StaticLanguage::SetFontSize("Level completed!", Label("titan", 40, width), 1), 1);
    EXPECT_EQ(StaticLanguage::SetFontSize("中文", Label("noto", 25, width), 2), 1);
  }
}

TEST_F(FontFitTest, MeasuresCharacterByCharacterInTheLabelFont) {
  engine::Text* titan = Label("titan", 20, 100);
  // Whole-unit advances add up exactly: no kerning between "A" and "V", no line breaks.
  EXPECT_EQ(Length("AV", titan, 40), Length("A", titan, 40) + Length("V", titan, 40));
  EXPECT_EQ(Length("ab\ncd", titan, 40), Length("ab", titan, 40) + Length("\n", titan, 40) + Length("cd", titan, 40));
  EXPECT_EQ(Length("", titan, 40), 0);
  EXPECT_GT(Length("WWW", titan, 30), Length("iii", titan, 30));
  EXPECT_GT(Length("Level", titan, 40), Length("Level", titan, 20));
  // The size asked, not the label's.
  EXPECT_EQ(Length("Level", titan, 40), Length("Level", Label("titan", 10, 100), 40));
  // CJK is a full em per character in the noto chain.
  const int cjk = Length("中文字", Label("noto", 20, 100), 40);
  EXPECT_GE(cjk, 3 * 40 - 3);
  EXPECT_LE(cjk, 3 * 40 + 3);
}

TEST_F(FontFitTest, ALabelWithoutFontOrRectangleLogsAnError) {
  {
    engine::LogCapture log;
    EXPECT_EQ(StaticLanguage::SetFontSize("Level", nullptr, 1), 0);
    EXPECT_TRUE(log.Contains("SetFontSize"));
  }
  {
    engine::Text* text = Label("", 24, 10);
    engine::LogCapture log;
    EXPECT_EQ(StaticLanguage::SetFontSize("Level completed!", text, 1), 24);
    EXPECT_TRUE(log.Contains("has no font"));
  }
  {
    engine::GameObject* g = engine::GameObject::Create("Plain", nullptr, false);
    auto* text = g->AddComponent<engine::Text>();
    text->fontSize = 18;
    engine::LogCapture log;
    EXPECT_EQ(StaticLanguage::SetFontSize("Level completed!", text, 1), 18);
    EXPECT_TRUE(log.Contains("has no rectangle"));
  }
}

std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// Every character of every text of every language, as the slots hold it (Arabic shaped),
// has a glyph in the font chain of the language's group: no missing-glyph boxes anywhere.
TEST_F(FontFitTest, EveryTextOfEveryLanguageIsDrawnByItsGroupFont) {
  const char* const chains[] = {"titan", "noto", "molto"};
  std::size_t checked = 0;
  for (const bool hasNew : {false, true}) {
    engine::PlayerPrefs::DeleteAll();
    if (hasNew) engine::PlayerPrefs::SetInt("new", 1);
    for (const auto& name : StaticLanguage::languageList) {
      const int group = StaticLanguage::GroupOf(name);
      ASSERT_GE(group, 0) << name;
      const char* chain = chains[group];
      StaticLanguage::SetTexts(name);
      for (const auto& [slot, text] : StaticLanguage::AllTexts()) {
        ASSERT_FALSE(text.empty()) << name << " " << slot;
        for (const char32_t c : engine::utf8::Decode(text)) {
          ++checked;
          EXPECT_TRUE(Fonts().Covers(chain, c)) << name << " " << slot << ": " << Hex(c) << " missing from " << chain;
        }
      }
    }
  }
  EXPECT_GT(checked, 2u * 25u * 84u);
}

}  // namespace
