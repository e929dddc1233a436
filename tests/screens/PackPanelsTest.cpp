// The pack menu's 28 panels in every language on the three phone shapes: each pack's name and
// difficulty line, measured as the fonts draw them at the screen's pixel size, stay clear of
// the pack's emblem on the left and of whatever the panel shows on the right (its lock badge,
// its progress or its crown).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "SoftwareCanvas.h"
#include "engine/Assets.h"
#include "engine/Fonts.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Text.h"
#include "level/LevelNumbering.h"
#include "menus/LevelManager.h"
#include "menus/MenuScenes.h"
#include "presentation/StaticLanguage.h"
#include "state/LevelCatalogue.h"
#include "state/StaticData.h"

using namespace engine;

namespace {

struct Shape {
  const char* name;
  int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

const Shape kShapes[] = {{"NineBySixteen", 540, 960}, {"ThreeByFour", 768, 1024}, {"NineByNineteenAndAHalf", 450, 975}};

// Left and right edges in canvas units of the world.
struct Span {
  float left, right;
};

Span SpanOf(const GameObject* g) {
  Vector2 c[4];
  g->rectTransform()->GetWorldCorners(c);
  return {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].x, c[1].x, c[2].x, c[3].x})};
}

class PackPanels : public ::testing::TestWithParam<Shape> {
 protected:
  static void SetUpTestSuite() {
    canvas_ = new kavo_test::SoftwareCanvas(64, 64);
    fonts_ = new sdl::FontLibrary(canvas_->renderer());
  }
  static void TearDownTestSuite() {
    delete fonts_;
    delete canvas_;
    fonts_ = nullptr;
    canvas_ = nullptr;
  }
  void SetUp() override {
    Assets::SetRoot(KAVO_ASSET_DIR);
    prefs_ = (std::filesystem::temp_directory_path() / ("kavo-packs-" + std::to_string(::getpid()) + ".json")).string();
    PlayerPrefs::Open(prefs_);
    SetFontMetrics(fonts_);
  }
  void TearDown() override {
    ProcessState::ResetAll();
    SetFontMetrics(nullptr);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    std::filesystem::remove(prefs_);
  }

  // The pack menu in `language` with the stored progress, once its entry has played; `newer`
  // plays the packs in the newer order (the key "new"), which names them differently.
  kavo::LevelManager* Open(const std::string& language, const std::string& save, bool newer) {
    ProcessState::ResetAll();
    PlayerPrefs::DeleteAll();
    Screen::SetSize(GetParam().width, GetParam().height);
    if (newer) PlayerPrefs::SetInt("new", 1);
    PlayerPrefs::SetString("json_save", save);
    PlayerPrefs::SetString("first_version", "1.0.0");
    kavo::LevelCatalogue::LoadProgressAndBuild();
    kavo::StaticLanguage::language = language;
    kavo::StaticLanguage::SetGroup(std::max(0, kavo::StaticLanguage::GroupOf(language)));
    kavo::StaticLanguage::SetTexts(language);
    kavo::StaticData::gameHasStared = true;
    Runtime::Get().RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
    if (!Runtime::Get().LoadNow(kavo::kLevelMenuScene)) return nullptr;
    // Its first frame lays the panels out and fits their texts; the entry only drops the page
    // in from above and grows it, which leaves every width as it is.
    for (int i = 0; i < 2; ++i) Runtime::Get().Frame(1.f / 60.f);
    GameObject* g = Runtime::Get().FindByPath("LevelManager");
    return g ? g->GetComponent<kavo::LevelManager>() : nullptr;
  }

  // Where the label's text is drawn: its width as the font renders it at the pixel size it
  // appears at, placed by its alignment, widened by its outline.
  static Span Drawn(const Text* t) {
    const Span box = SpanOf(t->gameObject());
    const float scale = (box.right - box.left) / t->rectTransform()->rect().width;  // world per label unit
    const float pixels = Canvas::ScaleFactor();
    sdl::TextRequest rq;
    rq.font = t->font;
    rq.pixelSize = static_cast<float>(t->fontSize) * scale * pixels;
    rq.utf8 = t->text;
    const float width = static_cast<float>(fonts_->Render(rq).width) / pixels;
    float outline = 0;
    for (const auto* o : t->gameObject()->GetComponents<Outline>())
      if (o->enabled) outline = std::max(outline, std::fabs(o->effectDistance.x) * scale);
    float left = box.left;
    if (t->alignment == TextAnchor::MiddleCenter || t->alignment == TextAnchor::UpperCenter ||
        t->alignment == TextAnchor::LowerCenter)
      left = (box.left + box.right - width) / 2;
    else if (t->alignment == TextAnchor::MiddleRight || t->alignment == TextAnchor::UpperRight ||
             t->alignment == TextAnchor::LowerRight)
      left = box.right - width;
    return {left - outline, left + width + outline};
  }

  // Every pack's two texts against what any panel shows beside them: the panels share one
  // layout, so a text must clear the lock badge, the progress and the crown wherever one of
  // them appears, whichever its own panel shows now.
  static void ExpectClear(kavo::LevelManager* lm) {
    float emblemRight = -1e9f, right = 1e9f;
    std::string beside = "nothing";
    auto take = [&](GameObject* g, const char* what) {
      if (!g || !g->activeInHierarchy()) return;
      const float left = SpanOf(g).left - SpanOf(g->transform()->parent()->gameObject()).left;
      if (left < right) {
        right = left;
        beside = what;
      }
    };
    std::set<std::string> seen;
    for (GameObject* panel : lm->Panel) {
      emblemRight = std::max(emblemRight, SpanOf(panel->Find("Background/Emblem")).right - SpanOf(panel).left);
      take(panel->GetChild(3), "the progress");
      if (GameObject* addOn = panel->GetChild(4)) {
        take(addOn->GetChild(0), "the crown");
        take(addOn->GetChild(1), "the lock badge");
      }
      for (int i : {3, 4}) {
        if (GameObject* g = panel->GetChild(i); g && g->activeInHierarchy()) seen.insert(g->name);
      }
    }
    EXPECT_EQ(seen.size(), 2u) << "the progress and an add-on each appear somewhere";
    for (int pack = 0; pack < kavo::level::kPackCount; ++pack) {
      const float origin = SpanOf(lm->Panel[static_cast<std::size_t>(pack)]).left;
      for (const Text* t : {lm->panelTitle[static_cast<std::size_t>(pack)], lm->panelDifficulty[static_cast<std::size_t>(pack)]}) {
        const Span drawn = Drawn(t);
        EXPECT_GE(drawn.left - origin, emblemRight) << "pack " << pack + 1 << " \"" << t->text << "\" runs over its emblem";
        EXPECT_LE(drawn.right - origin, right) << "pack " << pack + 1 << " \"" << t->text << "\" (size " << t->fontSize
                                               << ") runs under " << beside << " by " << drawn.right - origin - right;
      }
    }
  }

  static inline kavo_test::SoftwareCanvas* canvas_ = nullptr;
  static inline sdl::FontLibrary* fonts_ = nullptr;
  std::string prefs_;
};

// The first page shows crowns and progress, the second lock badges and progress.
const char* const kProgress =
    R"({"c":0,"l":{"b0":80,"b1":5,"b2":80,"b3":5,"b4":80,"b5":5,"b6":80,"b7":5,"b8":80,"b9":5,"b10":80,"b11":5,"b12":80,"b13":5,"b15":5,"b17":5,"b19":5,"b21":5,"b23":5,"b25":5,"b27":5},"s":0,"se":1,"dse":0})";

TEST_P(PackPanels, NoNameOrDifficultyRunsUnderWhatStandsBesideIt) {
  for (const bool newer : {false, true}) {
    for (const auto& language : kavo::StaticLanguage::languageList) {
      SCOPED_TRACE(language + (newer ? ", newer order" : ", older order"));
      kavo::LevelManager* lm = Open(language, kProgress, newer);
      ASSERT_NE(lm, nullptr);
      ExpectClear(lm);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PackPanels, ::testing::ValuesIn(kShapes), ::testing::PrintToStringParamName());

}  // namespace
