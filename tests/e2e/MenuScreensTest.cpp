// Every menu screen as a player sees it, in three scripts and on a phone with a notch: the
// main menu and its settings, both pages of packs, a chart with stars and locks, the debug
// console and the crown reward after a completed pack. Screenshots go to KAVO_SCREENSHOT_DIR
// when it is set (to be looked at), else to the run's data folder.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

const std::string kArea = "Canvas/SafeArea/";
const std::string kPages = kArea + "ScrollHorizontal/PanelController/";

std::string Pack(int position) {
  const int page = position / 14;
  return kPages + "ScrollVertical" + std::to_string(page) + "/PanelParent" + std::to_string(page) + "/Pack" +
         std::to_string(position);
}

std::string ChartLevel(int number) {
  return kArea + "PanelController/PanelParent/Panel" + std::to_string((number - 1) / 20) + "/Level" + std::to_string(number);
}

struct Tour {
  const char* tag;
  const char* language;  // stored before the start
  const char* shown;     // the language the screens end up in
  const char* standard;  // the first page's title in it
  const char* size;
  const char* safeArea;  // "" for none
};
void PrintTo(const Tour& t, std::ostream* os) { *os << t.tag; }

class MenuScreens : public ::testing::TestWithParam<Tour> {
 protected:
  void SetUp() override { data_ = TempDir("screens"); }
  void TearDown() override { std::filesystem::remove_all(data_); }

  // A player part of the way through: two packs of the first page complete but one level,
  // some of another, one premium pack begun, and enough stars for the first premium pack.
  void SeedProgress(const char* language) {
    json history = json::object();
    for (int i = 0; i < 45; ++i) history["b2"]["l" + std::to_string(i)] = 1 + (i * 7) % 3;
    for (int i = 0; i < 79; ++i) history["b5"]["l" + std::to_string(i)] = 3;
    const json save = {{"c", 0}, {"l", {{"b0", 80}, {"b2", 45}, {"b5", 79}, {"b15", 3}, {"b20", 80}}}, {"s", 1250},
                       {"se", 6}, {"dse", 0}};
    const json prefs = {{"json_save", {{"type", "string"}, {"value", save.dump()}}},
                        {"json_history", {{"type", "string"}, {"value", history.dump()}}},
                        {"first_version", {{"type", "string"}, {"value", "1.0.0"}}},
                        {"levels", {{"type", "int"}, {"value", 300}}},
                        {"language", {{"type", "string"}, {"value", language}}}};
    std::ofstream(data_ + "/prefs.json") << prefs.dump(2);
  }
  std::string data_;
};

// Distinct colours in a PNG, sampled on a grid: a blank frame has a handful.
std::size_t ColourVariety(const std::string& file) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return 0;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < h; y += 9)
    for (int x = 0; x < w; x += 9) colours.insert(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
  cairo_surface_destroy(s);
  return colours.size();
}

TEST_P(MenuScreens, EveryScreenInTheLanguageOfThePlayer) {
  const Tour& t = GetParam();
  SeedProgress(t.language);
  std::vector<std::string> args{"--data-dir", data_, "--size", t.size};
  if (*t.safeArea) args.insert(args.end(), {"--safe-area", t.safeArea});
  MenuPlayer p(args);
  const char* keep = std::getenv("KAVO_SCREENSHOT_DIR");
  const std::string dir = keep ? keep : data_ + "/shots";
  auto shot = [&](const std::string& screen) {
    const std::string name = std::string(t.tag) + "-" + screen;
    p.Screenshot(name);
    if (!keep) {
      EXPECT_GT(ColourVariety(p.dataDir() + "/" + name + ".png"), 60u) << screen;
    }
  };

  ASSERT_TRUE(p.WaitForScene("MainMenu"));
  ASSERT_TRUE(p.WaitForScale(kArea + "Play/Image", 1));
  if (std::string(t.shown) == "Arabic") {
    // The player picks Arabic in the settings, one step after Serbo-Croatian.
    p.Tap(kArea + "ButtonSettings", 30);
    p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonLanguage", 5);
    p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonClose", 30);
  }
  EXPECT_EQ(p.State("StaticLanguage", "language"), t.shown);
  shot("main-menu");
  p.Tap(kArea + "ButtonSettings", 30);
  shot("settings");
  p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonClose", 30);

  p.Tap(kArea + "Play");
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));
  p.Step(20);
  const json title = p.Get(kArea + "TopMenu/TitleController/Title0", "text");
  EXPECT_EQ(title, p.State("StaticLanguage", "texts")["stageTitle[0]"]);
  if (*t.standard) {
    EXPECT_EQ(title, t.standard);
  }
  shot("packs-page1");
  p.Flick(p.Centre(Pack(3)).y, true);
  p.Step(60);
  shot("packs-page2");
  p.Flick(p.Centre(Pack(17)).y, false);
  p.Step(60);

  for (int i = 0; i < 10; ++i) p.Tap(kArea + "TopMenu/Star", 1);
  p.Step(5);
  EXPECT_TRUE(p.Active("Canvas/DebugConsole"));
  shot("debug-console");
  p.Tap("Canvas/DebugConsole/Body/Close");
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));

  p.Tap(Pack(2));
  ASSERT_TRUE(p.WaitForScene("ChartMenu"));
  p.Step(10);
  shot("chart");
  p.Tap(kArea + "TopMenu/GoBack");
  ASSERT_TRUE(p.WaitForScene("LevelMenu"));

  // The last level of a pack: its win leads to the crown reward.
  p.Tap(Pack(5));
  ASSERT_TRUE(p.WaitForScene("ChartMenu"));
  p.Tap(ChartLevel(80));
  ASSERT_TRUE(p.WaitForBoard("80"));
  p.SolveBoard();
  ASSERT_TRUE(p.WaitForContinue());
  p.Tap("Canvas/WinContainer/WinBody/ButtonContinue", 1);
  for (int i = 0; i < 100 && p.Step(1)["scene"] != "LevelMenu"; ++i) {
  }
  p.Step(70);
  shot("crown-flight");
  p.Step(45);
  shot("crown-sparks");
  p.Step(60);
  EXPECT_FALSE(p.State("StaticData", "showCrownReward").get<bool>());
  EXPECT_EQ(p.Quit(), 0);
}

// On screens squatter than the phones the menus were drawn on (a 9:16 phone, a 3:4 tablet),
// nothing runs off the screen, into the banner room, or over its neighbour.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;  // screen pixels, origin top-left
};

Box BoxOf(MenuPlayer& p, const std::string& path) {
  const json r = p.Send({{"cmd", "find"}, {"path", path}});
  EXPECT_TRUE(r.value("found", false)) << path;
  const json rect = r["rect"];
  if (!rect.is_array() || rect.size() < 4) return {};
  const double x = rect[0].get<double>(), y = rect[1].get<double>();
  return {x, y, x + rect[2].get<double>(), y + rect[3].get<double>()};
}

class SquatScreens : public MenuScreens {};

TEST_P(SquatScreens, KeepTheirPartsApartAndOnScreen) {
  const Tour& t = GetParam();
  SeedProgress(t.language);
  const std::string size = t.size;
  const double height = std::stod(size.substr(size.find('x') + 1));
  for (const char* scene : {"MainMenu", "LevelMenu", "ChartMenu"}) {
    SCOPED_TRACE(scene);
    MenuPlayer p({"--data-dir", data_, "--size", t.size, "--scene", scene});
    ASSERT_TRUE(p.WaitForScene(scene));
    p.Step(60);
    const double bannerTop = BoxOf(p, kArea + "AdBanner").top;
    EXPECT_LT(bannerTop, height);
    if (std::string(scene) == "MainMenu") {
      const Box emblem = BoxOf(p, kArea + "Title/Body/Emblem"), play = BoxOf(p, kArea + "Play/Image");
      const Box name = BoxOf(p, kArea + "Title/Body/Name");
      EXPECT_LE(emblem.bottom, play.top) << "the emblem stays off Play";
      EXPECT_GE(emblem.top, name.bottom - 12) << "and off the name";
      for (const char* button : {"ButtonTuto", "ButtonSettings"})
        EXPECT_LE(BoxOf(p, kArea + button + "/Image").bottom, bannerTop) << button;
    } else {
      const bool packs = std::string(scene) == "LevelMenu";
      const Box title = BoxOf(p, kArea + (packs ? "TopMenu/TitleController/Title0" : "TopMenu/Title"));
      const Box bar = BoxOf(p, kArea + "TopMenu");
      EXPECT_GE(title.top, bar.top - 1) << "the title stays in its bar";
      EXPECT_GE(title.top, 0);
      const Box arrow = BoxOf(p, kArea + "BottomMenu/RightArrow/Image");
      EXPECT_LE(arrow.bottom, bannerTop) << "the arrow keeps above the banner room";
    }
    EXPECT_EQ(p.Quit(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SquatScreens,
                         ::testing::Values(Tour{"phone916", "English", "English", "Standard", "540x960", ""},
                                           Tour{"tablet", "English", "English", "Standard", "1536x2048", ""}),
                         ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    Players, MenuScreens,
    ::testing::Values(Tour{"en", "English", "English", "Standard", "450x975", ""},
                      Tour{"ar", "SerboCroatian", "Arabic", "", "450x975", ""},
                      Tour{"ja", "Japanese", "Japanese", "スタンダード", "450x975", ""},
                      Tour{"notch", "English", "English", "Standard", "450x975", "0,44,450,897"}),
    ::testing::PrintToStringParamName());

}  // namespace
