// The update window: the language column of its text table, the labels each key fills, the
// compulsory and optional layouts, what closes it and where its store buttons go.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/RightToLeft.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/Utf8.h"
#include "services/windows/UpdateWindowLocalizator.h"
#include "services/windows/VorneUpdateInfoWindow.h"

namespace {

using vorne::AppVersionInfo;
using vorne::ForceUpdateType;
using vorne::UpdateWindowLocalizator;
using vorne::VorneUpdateInfoWindow;
using S = vorne::WindowVisibilityStatus;

// Column 6 is English, the fallback; "ChineseSimplified" comes before "ChineseTraditional".
const std::string kTable =
    "key\tnote\tChineseSimplified\tChineseTraditional\tFrench\tSpanish\tEnglish\tGerman\n"
    "msg_update_tittle\t-\t简\t繁\tMise à jour\tActualización\tUpdate available\tUpdate verfügbar\n"
    "msg_update_mandatory\t-\tm-zh\tm-tw\tm-fr\tm-es\tYou must update\tm-de\n"
    "msg_update_optionnal\t-\to-zh\to-tw\to-fr\to-es\tYou may update\to-de\n"
    "unused_key\t-\tx\tx\tx\tx\tx\tx\n"
    "msg_update_button\t-\t更新\t更新\tMettre à jour\tActualizar\tUpdate\tAktualisieren\r\n"
    "msg_update_later_button\t-\t稍后\t稍後\tPlus tard\tMás tarde\tLater\tSpäter\n";

// Builds the real window without the rest of the kit, so its parts can be looked at directly. The
// state of the process is cleared before and after each test, because windows, the language and
// the address opener live outside the fixture.
class UpdateWindow : public ::testing::Test {
 protected:
  void SetUp() override { engine::ProcessState::ResetAll(); }
  void TearDown() override {
    // The language and the opener are process-wide settings that Make and some tests change, so
    // they are put back before the state is cleared.
    engine::Application::OverrideSystemLanguage("");
    engine::Application::SetUrlOpener("");
    engine::ProcessState::ResetAll();
  }
  VorneUpdateInfoWindow* Make(ForceUpdateType type, const std::string& language = "English", const std::string& table = kTable,
                              const std::string& link = "https://play.example.com/store/apps/details?id=x") {
    // The order matters. The language and the table are in place before Init, so the labels are
    // filled from this table and this language; Setup then picks the layout and the store link,
    // and Open shows the result.
    engine::Application::OverrideSystemLanguage(language);
    VorneUpdateInfoWindow* w = VorneUpdateInfoWindow::Create();
    w->_localizator->_localizationFile = table;
    w->Init();
    w->Setup(AppVersionInfo{"1.0.0", type}, link);
    w->Open();
    return w;
  }
  // Reads the object's own flag, not that of its parents, so it tells what the layout switched on
  // or off.
  static bool Shown(const engine::Component* c) { return c->gameObject()->activeSelf(); }
  // Walks the whole tree depth first and adds to the list it is given. Hidden objects are visited
  // too, so a caller that wants what a player can press must filter the result.
  static void Buttons(engine::GameObject* g, std::vector<engine::Button*>& out) {
    if (auto* b = g->GetComponent<engine::Button>()) out.push_back(b);
    for (int i = 0; i < g->childCount(); ++i) Buttons(g->GetChild(i), out);
  }
  // Relies on the way the window builds a button: the first child carries the Text. A button built
  // otherwise would end in a null pointer here.
  static std::string LabelOf(const engine::Button* b) { return b->gameObject()->GetChild(0)->GetComponent<engine::Text>()->text; }
};

TEST_F(UpdateWindow, TheLanguageIsTheFirstHeaderCellHoldingItsNameElseColumnSix) {
  struct Case {
    const char* language;
    int column;
    const char* title;
  };
  // Columns count from 0, and the first two hold the key and the note. Chinese is contained in
  // ChineseSimplified, so the search stops at column 2. ChineseTraditional is not contained in
  // that cell and goes on to column 3. A name found in no cell falls back to column 6.
  const Case cases[] = {
      {"French", 4, "Mise à jour"},
      {"Chinese", 2, "简"},  // a substring of the first Chinese column
      {"ChineseTraditional", 3, "繁"},
      {"German", 7, "Update verfügbar"},
      {"Korean", 6, "Update available"},  // in no header cell
      {"Unknown", 6, "Update available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    engine::LogCapture log;
    VorneUpdateInfoWindow* w = Make(ForceUpdateType::OptionalUpdate, c.language);
    EXPECT_EQ(w->_localizator->languageColumn(), c.column);
    EXPECT_EQ(w->_tittle->text, c.title);
    EXPECT_TRUE(log.Contains("Language index: " + std::to_string(c.column)));
    EXPECT_TRUE(log.Contains("keys: 8"));
    EXPECT_TRUE(log.Contains(std::string("Device language: ") + c.language + " key: ChineseSimplified"));
    // Removed at once and not at the end of the test, so the next row begins without this window.
    engine::GameObject::DestroyImmediate(w->gameObject());
  }
}

TEST_F(UpdateWindow, EachKeyFillsItsLabelsAndTheStoreTextGoesOnBothButtons) {
  VorneUpdateInfoWindow* w = Make(ForceUpdateType::OptionalUpdate, "French");
  // The key msg_update_button fills two labels, one for each layout, while the other keys fill one
  // each. The table's unused_key belongs to no label and must do no harm.
  UpdateWindowLocalizator* loc = w->_localizator;
  EXPECT_EQ(loc->_forceUpdateMessage->text, "m-fr");
  EXPECT_EQ(loc->_optionalUpdateMessage->text, "o-fr");
  EXPECT_EQ(loc->_laterButtonText->text, "Plus tard");
  EXPECT_EQ(loc->_gotoStoreButtonOptionnalText->text, "Mettre à jour");
  EXPECT_EQ(loc->_gotoStoreButtonForceText->text, "Mettre à jour");  // a carriage return before the line feed is dropped
  // The localizator's texts are the ones that sit on the buttons themselves, so the visible labels
  // are compared here as well.
  EXPECT_EQ(LabelOf(w->_gotoStoreButtonForce), LabelOf(w->_gotoStoreButtonOptionnal));
}

TEST_F(UpdateWindow, AShortLineLeavesItsLabelAndTheOthersAreStillFilled) {
  const std::string table = kTable + "msg_update_tittle\t-\tonly three\n";  // a second title line without column 6
  engine::LogCapture log;
  VorneUpdateInfoWindow* w = Make(ForceUpdateType::ForceUpdate, "English", table);
  // The added line has cells 0 to 2, so there is nothing to take from column 6. The title keeps
  // what the earlier, complete line gave it, and the missing column is logged.
  EXPECT_EQ(w->_tittle->text, "Update available");
  EXPECT_EQ(w->_forceUpdateMessage->text, "You must update");
  EXPECT_TRUE(log.Contains("has no column 6"));
}

TEST_F(UpdateWindow, TheCompulsoryLayoutHasOnlyTheStoreAndNothingClosesIt) {
  // The type alone decides the layout: the compulsory message and its store button stay, and the
  // optional message, the optional store button and the later button are hidden.
  VorneUpdateInfoWindow* w = Make(ForceUpdateType::ForceUpdate);
  EXPECT_TRUE(Shown(w->_forceUpdateMessage));
  EXPECT_TRUE(Shown(w->_gotoStoreButtonForce));
  EXPECT_FALSE(Shown(w->_optionalUpdateMessage));
  EXPECT_FALSE(Shown(w->_gotoStoreButtonOptionnal));
  EXPECT_FALSE(Shown(w->_laterButton));
  EXPECT_TRUE(w->_bg->activeSelf());
  // Every button of the window that a player can reach, pressed: the window stays.
  engine::Application::SetUrlOpener("true");
  std::vector<engine::Button*> buttons;
  Buttons(w->gameObject(), buttons);
  // The two store buttons and the later button. The count shows that the walk also found the
  // hidden ones, so the loop below has really considered each.
  ASSERT_EQ(buttons.size(), 3u);
  for (engine::Button* b : buttons)
    if (b->gameObject()->activeInHierarchy()) b->onClick.Invoke();
  // One button passes the filter, the compulsory store button, and pressing it leaves the window
  // open.
  EXPECT_EQ(w->VisibilityStatus(), S::Opened);
}

TEST_F(UpdateWindow, TheLaterButtonClosesTheOptionalWindowAndItsBackdrop) {
  VorneUpdateInfoWindow* w = Make(ForceUpdateType::OptionalUpdate);
  EXPECT_TRUE(Shown(w->_optionalUpdateMessage));
  EXPECT_TRUE(Shown(w->_gotoStoreButtonOptionnal));
  EXPECT_TRUE(Shown(w->_laterButton));
  EXPECT_FALSE(Shown(w->_forceUpdateMessage));
  EXPECT_FALSE(Shown(w->_gotoStoreButtonForce));
  std::vector<S> seen;
  // Added after Make has opened the window, so the list holds the changes caused by the press and
  // not those of opening.
  w->AddVisibilityStatusObserver([&](vorne::IWindow* x) { seen.push_back(x->VisibilityStatus()); });
  w->_laterButton->onClick.Invoke();
  // No frame runs between the press and this check, so both steps must happen inside the press,
  // Closing before Closed.
  EXPECT_EQ(seen, (std::vector<S>{S::Closing, S::Closed}));
  // The backdrop is hidden by its active flag, while the window itself is hidden by switching off
  // its canvas. Checking one would not show the other.
  EXPECT_FALSE(w->_bg->activeSelf());
  EXPECT_FALSE(w->canvas()->enabled);
}

TEST_F(UpdateWindow, AnUnknownTypeShowsAndHidesNothing) {
  // The cast gives a value that matches neither layout. Setup must leave the objects as they were
  // created, which is visible.
  VorneUpdateInfoWindow* w = Make(static_cast<ForceUpdateType>(5));
  // The three members have different types, and an initializer list needs a single one, hence the
  // casts to the common base.
  for (const engine::Component* c : {static_cast<const engine::Component*>(w->_forceUpdateMessage),
                                     static_cast<const engine::Component*>(w->_optionalUpdateMessage),
                                     static_cast<const engine::Component*>(w->_laterButton)})
    EXPECT_TRUE(Shown(c));
}

TEST_F(UpdateWindow, TheStoreButtonsOpenTheStoreAddressAndOtherSchemesAreRefused) {
  // In place before a button is pressed, because a press on a store button hands the link to the
  // opener.
  engine::Application::SetUrlOpener("true");
  struct Case {
    const char* link;
    const char* line;
  };
  // The https and market schemes are passed on with the link unchanged. The file address is
  // refused by its scheme, with a line in the log.
  const Case cases[] = {
      {"https://play.example.com/store/apps/details?id=x", "Application.OpenURL: https://play.example.com/store/apps/details?id=x"},
      {"market://details?id=x", "Application.OpenURL: market://details?id=x"},
      {"file:///etc/passwd", "Application.OpenURL refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    VorneUpdateInfoWindow* w = Make(ForceUpdateType::OptionalUpdate, "English", kTable, c.link);
    // The capture begins after Make, so the line comes from the press: Setup takes any link, and
    // the scheme is judged when the address is opened.
    engine::LogCapture log;
    w->_gotoStoreButtonOptionnal->onClick.Invoke();
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(w->VisibilityStatus(), S::Opened);  // the store opens over the game; the window stays
    engine::GameObject::DestroyImmediate(w->gameObject());
  }
}

TEST_F(UpdateWindow, ItDrawsAboveTheGameAndBelowTheAdverts) {
  VorneUpdateInfoWindow* w = Make(ForceUpdateType::OptionalUpdate);
  // Both bounds are strict. On an equal sorting order this number would no longer settle which
  // canvas is drawn on top.
  EXPECT_GT(w->canvas()->sortingOrder, 0);
  EXPECT_LT(w->canvas()->sortingOrder, 30000);
}

// The renderer breaks a right-to-left paragraph from its display order's right end, so the
// window hands it the text in display order whole, wrapped or not.
TEST_F(UpdateWindow, RightToLeftTextGoesToTheRendererInDisplayOrder) {
  // A stand-in shaper that only reverses the characters of each line is enough to see the order.
  engine::RightToLeft::Install([](std::string_view s) {
    std::string out;
    std::size_t start = 0;
    // The comparison includes the end, so that a text ending in a line feed still has its last,
    // empty line handled. The break below is what ends the loop, once a line reaches the end of
    // the text.
    while (start <= s.size()) {
      std::size_t end = s.find('\n', start);
      if (end == std::string_view::npos) end = s.size();
      // Reversed by code point and not by byte, since an Arabic letter takes two bytes in UTF-8
      // and would be torn apart. Line feeds keep their place: ab, feed, cd becomes ba, feed, dc.
      std::u32string line = engine::utf8::Decode(s.substr(start, end - start));
      std::reverse(line.begin(), line.end());
      for (char32_t c : line) engine::utf8::Append(out, c);
      if (end == s.size()) break;
      out += '\n';
      start = end + 1;
    }
    return out;
  });
  const std::string words = "\u0623\u0628 \u062c\u062f \u0647\u0648 \u0632\u062d \u0637\u064a \u0643\u0644 \u0645\u0646 \u0633\u0639";
  engine::GameObject* root = engine::Canvas::Create("Probe", 1);
  engine::GameObject* g = engine::GameObject::Create("Label", root, true);
  // Narrow for eight words at size 20, so a Fill that broke right-to-left text itself would have
  // reason to do so here.
  g->rectTransform()->sizeDelta = {60, 400};
  auto* label = g->AddComponent<engine::Text>();
  label->font = "noto";
  label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  UpdateWindowLocalizator::Fill(label, words, 20);
  // Shape works line by line, so breaking the text before shaping would give another order and
  // extra line feeds. Equality shows that the whole text was shaped in one piece.
  EXPECT_EQ(label->text, engine::RightToLeft::Shape(words));

  // A one-line label (a button's) is put in display order whole.
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  UpdateWindowLocalizator::Fill(label, "\u0623\u0628 \u062c\u062f", 20);
  EXPECT_EQ(label->text, engine::RightToLeft::Shape("\u0623\u0628 \u062c\u062f"));
  // Left-to-right text is left to the renderer.
  label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  // The same narrow label, yet no line feed is put in: text of this kind reaches the renderer as
  // it was given.
  UpdateWindowLocalizator::Fill(label, "aaaa bbbb cccc dddd eeee", 20);
  EXPECT_EQ(label->text, "aaaa bbbb cccc dddd eeee");
}

TEST_F(UpdateWindow, ThaiIsBrokenAtItsSpacesOnly) {
  // Thai is written without spaces between words; the spaces here are the places where a break is
  // allowed.
  const std::string thai = "เกมเวอร์ อัปเดตตอน นี้เลยไหม";
  engine::GameObject* root = engine::Canvas::Create("Probe", 1);
  engine::GameObject* g = engine::GameObject::Create("Label", root, true);
  g->rectTransform()->sizeDelta = {70, 400};
  auto* label = g->AddComponent<engine::Text>();
  label->font = "noto";
  label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  UpdateWindowLocalizator::Fill(label, thai, 12);
  // A break replaces a space with a line feed. Turning the feeds back into spaces must give the
  // original, which shows that no word was cut and no character lost or added.
  std::string joined = label->text;
  for (char& c : joined)
    if (c == '\n') c = ' ';
  EXPECT_EQ(joined, thai);
  // Without this check, a Fill that broke nothing would pass the comparison above.
  EXPECT_NE(label->text.find('\n'), std::string::npos);
}

TEST(UpdateWindowLines, LinesBreakAtSpacesOrBetweenIdeographsAndALongWordStandsAlone) {
  // The arguments after the text are the font, the size and the width to fit. The long word is
  // wider than 60 on its own; it must come out whole on a line of its own, not cut and not joined
  // to a neighbour.
  const auto lines = UpdateWindowLocalizator::WrapLines("aaaa bbbb cccccccccccccccccccc dd", "noto", 10, 60);
  ASSERT_GE(lines.size(), 3u);
  for (const auto& l : lines) {
    // The space at which a line was broken belongs to neither side, so it must not shift the text
    // of either line.
    EXPECT_NE(l.front(), ' ');
    EXPECT_NE(l.back(), ' ');
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(), "cccccccccccccccccccc"), lines.end());
  // This text has no spaces, so more than one line means that it was broken between ideographs.
  EXPECT_GT(UpdateWindowLocalizator::WrapLines("游戏新版本已发布请更新后继续游戏", "noto", 10, 40).size(), 1u);
  // At a width of 1000 nothing needs wrapping, so the two lines come from the line feed in the
  // text.
  EXPECT_EQ(UpdateWindowLocalizator::WrapLines("one\ntwo", "noto", 10, 1000), (std::vector<std::string>{"one", "two"}));
}

TEST(UpdateWindowTable, TheShippedTableHasEveryKeyInEveryLanguageOfTheGameWithEnglishInColumnSix) {
  // Read as binary so that line ends reach Cells as they are in the file. A file that can't be
  // opened gives no text, which the size check below then reports.
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const auto lines = UpdateWindowLocalizator::Cells(read(std::string(KAVO_ASSET_DIR) + "/" + VorneUpdateInfoWindow::kTableAsset));
  // The header and the five keys. An ASSERT, because the header is indexed next.
  ASSERT_GE(lines.size(), 6u);
  const std::vector<std::string>& header = lines[0];
  ASSERT_GT(header.size(), 6u);
  EXPECT_EQ(header[6], "English");
  std::set<std::string> languages;
  std::istringstream list(read(std::string(KAVO_ASSET_DIR) + "/texts/languages.txt"));
  for (std::string l; std::getline(list, l);)
    if (!l.empty() && l[0] != '#') languages.insert(l);
  // The first two cells are not languages. As sets the two sides must match in both directions, so
  // a missing or an extra language fails, while the order of the columns is free.
  EXPECT_EQ(std::set<std::string>(header.begin() + 2, header.end()), languages);
  std::set<std::string> keys;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Splitting at line feeds leaves one blank cell after the last feed, which is not a row of the
    // table.
    if (lines[i].size() == 1 && lines[i][0].empty()) continue;  // the last line feed
    SCOPED_TRACE(lines[i][0]);
    keys.insert(lines[i][0]);
    // An ASSERT, because the loop below takes its bounds from the header and would read past the
    // end of a shorter row.
    ASSERT_EQ(lines[i].size(), header.size());
    for (std::size_t c = 2; c < header.size(); ++c) EXPECT_FALSE(lines[i][c].empty()) << header[c];
  }
  // Compared whole, so a key that is not expected fails as well as one that is absent.
  EXPECT_EQ(keys, (std::set<std::string>{"msg_update_tittle", "msg_update_mandatory", "msg_update_optionnal", "msg_update_button",
                                         "msg_update_later_button"}));
  // Every device language of the game finds its own column, none a neighbour's by substring.
  for (const std::string& language : languages) {
    // The search takes the first cell that contains the name. A language whose name is part of an
    // earlier column's name would get that column, as Chinese would get ChineseSimplified, so the
    // cell found must equal the name in full.
    const int column = UpdateWindowLocalizator::LanguageColumn(header, language);
    EXPECT_EQ(header[static_cast<std::size_t>(column)], language);
  }
}

}  // namespace
