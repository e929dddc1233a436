// The game's screens drawn two ways in one process: the quick way the game draws them now
// (exact rasters, opaque copies, only changes painted) and the plain way it drew them before
// (stepped rasters scaled every frame, everything blended, every frame whole). The board at
// rest, the board with a block carried over it, the win screen with its sparks, a screen of
// texts, and the pack menu and the level chart at rest and mid-swipe, at both reference phone
// sizes. The two may differ only by antialiasing: a mean difference under 6 of 255 and no
// patch of clearly changed pixels (which a moved, missing or reshaped thing would leave). And
// after every frame, what was painted where things changed must be exactly the frame painted
// whole.
//
// KAVO_SCREENSHOT_DIR=dir keeps both pictures of every screen and a map of where they differ.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SoftwareCanvas.h"
#include "board/BoardManager.h"
#include "board/BoardScene.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/Fonts.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SvgCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/MenuScenes.h"
#include "state/LevelCatalogue.h"
#include "state/StaticData.h"
#include "presentation/StaticLanguage.h"

using namespace engine;

namespace {

struct ScreenSize {
  int width, height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// One software renderer with caches of its own, drawing into memory.
struct Painter {
  Painter(int w, int h)
      : canvas(w, h), fonts(canvas.renderer()), svgs(canvas.renderer(), (std::filesystem::path(KAVO_ASSET_DIR) / "art").string()),
        drawer(canvas.renderer(), fonts, svgs, true, canvas.surface()) {}
  std::vector<std::uint32_t> Pixels() {
    SDL_RenderFlush(canvas.renderer());
    const SDL_Surface* s = canvas.surface();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
      std::copy(row, row + s->w, out.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
    }
    return out;
  }
  kavo_test::SoftwareCanvas canvas;
  sdl::FontLibrary fonts;
  sdl::SvgCache svgs;
  sdl::SdlRenderer drawer;
};

// How two pictures of a screen differ: the mean difference per channel (of 255) and the side
// of the largest square of pixels that differ by more than a fifth in some channel.
struct Difference {
  double mean = 0;
  int patch = 0;
};

int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xff); }

Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int w, int h) {
  Difference d;
  double total = 0;
  std::vector<int> run(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      int most = 0;
      for (int shift : {0, 8, 16}) {
        const int diff = std::abs(Channel(a[i], shift) - Channel(b[i], shift));
        total += diff;
        most = std::max(most, diff);
      }
      if (most <= 51) continue;
      int side = 1;
      if (x > 0 && y > 0) side = 1 + std::min({run[i - 1], run[i - static_cast<std::size_t>(w)], run[i - static_cast<std::size_t>(w) - 1]});
      run[i] = side;
      d.patch = std::max(d.patch, side);
    }
  d.mean = total / (3.0 * w * h);
  return d;
}

void WritePng(const std::vector<std::uint32_t>& px, int w, int h, const std::string& file) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    std::copy(px.begin() + static_cast<std::ptrdiff_t>(y) * w, px.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
              reinterpret_cast<std::uint32_t*>(data + y * stride));
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
}

class ScreenPixels : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    const ScreenSize size = GetParam();
    Assets::SetRoot(KAVO_ASSET_DIR);
    prefs_ = (std::filesystem::temp_directory_path() / ("kavo-screens-" + std::to_string(::getpid()) + ".json")).string();
    PlayerPrefs::Open(prefs_);
    PlayerPrefs::DeleteAll();
    ProcessState::ResetAll();
    kavo::StaticData::hasMusic = false;
    Screen::SetSize(size.width, size.height);
    quick_ = std::make_unique<Painter>(size.width, size.height);
    plain_ = std::make_unique<Painter>(size.width, size.height);
    plain_->drawer.SetMode(sdl::SdlRenderer::Mode::Reference);
    SetFontMetrics(&quick_->fonts);
    // Whole-frame checks after every frame on the small screen, every fifth on the large one.
    checkEvery_ = size.width > 500 ? 5 : 1;
  }
  void TearDown() override {
    ProcessState::ResetAll();
    SetFontMetrics(nullptr);
    quick_.reset();
    plain_.reset();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    std::filesystem::remove(prefs_);
  }

  // One game frame drawn the quick way and checked, in the same state of the tree, against
  // the frame painted whole.
  void Frame() {
    std::size_t wrong = 0;
    std::vector<std::uint32_t> painted, whole;
    const bool check = ++frames_ % checkEvery_ == 0;
    Runtime::Get().Frame(1.f / 60, [&] {
      quick_->drawer.Draw();
      if (!check) return;
      painted = quick_->Pixels();
      quick_->drawer.Draw(true);
      whole = quick_->Pixels();
      for (std::size_t i = 0; i < whole.size(); ++i) wrong += painted[i] != whole[i];
    });
    if (wrong != 0)
      if (const char* dir = std::getenv("KAVO_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(dir);
        const std::string stem = (std::filesystem::path(dir) / "stale-").string().append(std::to_string(frames_));
        WritePng(painted, GetParam().width, GetParam().height, stem + "-painted.png");
        WritePng(whole, GetParam().width, GetParam().height, stem + "-whole.png");
      }
    ASSERT_EQ(wrong, 0u) << "frame " << frames_ << ": pixels left stale by painting only the changes";
  }
  void Frames(int n) {
    for (int i = 0; i < n && !HasFatalFailure(); ++i) Frame();
  }

  // A third of a board cell: text laid out at its own size may move a letter by a pixel or
  // two, a thing moved, lost or reshaped leaves a far larger patch.
  int PatchLimit() const { return 12 * GetParam().width / 450; }

  // The screen as it is, the quick way against the plain way.
  void ExpectSameScreen(const std::string& name) {
    const ScreenSize size = GetParam();
    plain_->drawer.Draw(true);
    quick_->drawer.Draw(true);
    const std::vector<std::uint32_t> quick = quick_->Pixels(), plain = plain_->Pixels();
    const Difference d = Compare(quick, plain, size.width, size.height);
    const int patchLimit = PatchLimit();
    EXPECT_LT(d.mean, 6.0) << name;
    EXPECT_LT(d.patch, patchLimit) << name;
    std::printf("%s %dx%d: mean difference %.2f of 255, largest changed patch %d px (limit %d)\n", name.c_str(),
                size.width, size.height, d.mean, d.patch, patchLimit);
    if (const char* dir = std::getenv("KAVO_SCREENSHOT_DIR")) {
      std::filesystem::create_directories(dir);
      const std::string stem = (std::filesystem::path(dir) / name).string().append("-").append(std::to_string(size.width));
      WritePng(quick, size.width, size.height, stem + "-quick.png");
      WritePng(plain, size.width, size.height, stem + "-plain.png");
      std::vector<std::uint32_t> map(quick.size());
      for (std::size_t i = 0; i < map.size(); ++i) {
        int most = 0;
        for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(quick[i], shift) - Channel(plain[i], shift)));
        map[i] = static_cast<std::uint32_t>(std::min(255, most * 4)) << 16 | static_cast<std::uint32_t>(Channel(quick[i], 8) / 4) << 8;
      }
      WritePng(map, size.width, size.height, stem + "-difference.png");
    }
  }

  Vector2 ScreenPoint(const GameObject* obj) const {
    const Vector3 s = Camera::main()->WorldToScreenPoint(obj->transform()->position());
    return {s.x, static_cast<float>(Screen::height) - s.y};
  }

  std::unique_ptr<Painter> quick_, plain_;
  int frames_ = 0, checkEvery_ = 1;
  std::string prefs_;
};

TEST_P(ScreenPixels, TheBoardAtRestWithABlockCarriedAndTheWinScreenWithItsSparks) {
  Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
  ASSERT_TRUE(Runtime::Get().LoadNow(kavo::kBoardScene));
  auto* board = Runtime::Get().FindByPath("BoardManager")->GetComponent<kavo::BoardManager>();
  Frame();
  for (int i = 0; i < 300 && board->gamePaused() && !HasFatalFailure(); ++i) Frame();
  ASSERT_FALSE(board->gamePaused());
  Frames(30);
  ExpectSameScreen("board");
  {
    // The measure sees a real change: one cell of a block gone is far more than antialiasing.
    GameObject* lost = Runtime::Get().FindByPath("BlockParent/BlockB/Cell1");
    ASSERT_NE(lost, nullptr);
    plain_->drawer.Draw(true);
    lost->SetActive(false);
    quick_->drawer.Draw(true);
    EXPECT_GE(Compare(quick_->Pixels(), plain_->Pixels(), GetParam().width, GetParam().height).patch, PatchLimit());
    lost->SetActive(true);
  }

  // A block picked up from the panel and carried round over the board.
  const GameObject* cell = Runtime::Get().FindByPath("BlockParent/BlockA/Cell0");
  const GameObject* middle = Runtime::Get().FindByPath("Grid/Alv4_2");
  ASSERT_TRUE(cell && middle);
  const Vector2 from = ScreenPoint(cell), centre = ScreenPoint(middle);
  Input::QueuePointer(PointerAction::Down, from.x, from.y);
  Frame();
  for (int i = 1; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10;
    Input::QueuePointer(PointerAction::Move, from.x + (centre.x - from.x) * t, from.y + (centre.y - from.y) * t);
    Frame();
  }
  const float radius = 0.08f * static_cast<float>(GetParam().width);
  for (int i = 0; i < 40 && !HasFatalFailure(); ++i) {
    const float a = static_cast<float>(i) * 0.1f;
    Input::QueuePointer(PointerAction::Move, centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    Frame();
  }
  ExpectSameScreen("drag");
  Input::QueuePointer(PointerAction::Up, centre.x, centre.y);
  Frames(40);

  board->Win(0, 8, 9);
  for (int i = 0; i < 600 && board->winStarsShown < 3 && !HasFatalFailure(); ++i) Frame();
  ASSERT_EQ(board->winStarsShown, 3);
  Frames(15);
  ExpectSameScreen("sparks");
  Frames(75);
  ExpectSameScreen("win");
}

std::string Tinted(const std::string& text) {
  std::string out = "<color=#ffcc00>";
  out.append(text).append("</color>");
  return out;
}

// Texts of three scripts as the game sets them: fonts by language, shrunk to fit, wrapped,
// shadowed and outlined, rich colours, and labels drawn at a fraction of their size.
void BuildTextScreen() {
  GameObject* canvas = Canvas::Create("Canvas");
  auto box = [](GameObject* parent, float x, float y, float w, float h) {
    GameObject* g = GameObject::Create("Box", parent, true);
    auto* rt = g->rectTransform();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {w, h};
    return g;
  };
  GameObject* back = box(canvas, 0, 0, Canvas::Width(), Canvas::Height());
  back->AddComponent<Image>()->color = Color::Hex(0x2b2f7a);
  GameObject* panel = box(canvas, 12, 40, Canvas::Width() - 24, Canvas::Height() - 80);
  panel->AddComponent<Image>()->sprite = "win/body";
  float y = 60;
  int row = 0;
  for (const char* language : {"English", "Arabic", "ChineseSimplified"}) {
    kavo::StaticLanguage::SetGroup(std::max(0, kavo::StaticLanguage::GroupOf(language)));
    kavo::StaticLanguage::language = language;
    kavo::StaticLanguage::SetTexts(language);
    const auto texts = kavo::StaticLanguage::AllTexts();
    for (int k = 0; k < 9 && k < static_cast<int>(texts.size()); ++k, ++row) {
      const bool title = k == 0;
      GameObject* g = box(panel, 14, y - 40, Canvas::Width() - 52, title ? 34 : 24);
      auto* t = g->AddComponent<Text>();
      t->text = texts[static_cast<std::size_t>(k * 7 % texts.size())].second;
      if (k == 3) t->text = Tinted(t->text);
      t->font = title && language == std::string("English") ? "titan" : kavo::StaticLanguage::font;
      t->fontSize = title ? 26 : 14;
      t->color = Color::white();
      t->alignment = language == std::string("Arabic") ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
      t->horizontalOverflow = k == 5 ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
      if (k != 5) t->fontSize = kavo::StaticLanguage::SetFontSize(t->text, t, 1);
      if (title) g->AddComponent<Shadow>()->effectDistance = {0, -2};
      if (k == 7) g->AddComponent<Outline>()->effectColor = Color{0, 0, 0, 0.6f};
      if (k == 8) {
        // Written large and shrunk, as the level label is.
        g->rectTransform()->sizeDelta = {(Canvas::Width() - 52) / 0.44f, 24 / 0.44f};
        g->rectTransform()->localScale = {0.44f, 0.44f, 1};
        t->fontSize = static_cast<int>(14 / 0.44f);
      }
      y += title ? 38 : 26;
    }
  }
}

TEST_P(ScreenPixels, AScreenOfTexts) {
  BuildTextScreen();
  Frames(3);
  ExpectSameScreen("texts");
}

// The pack menu and the level chart at rest and while a finger holds their pages and moves
// them to and fro, so that the whole page of cards and labels moves every frame.
TEST_P(ScreenPixels, TheMenusAtRestAndWhileAFingerSwipesTheirPages) {
  PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":80,"b2":45,"b15":3},"s":1250,"se":6,"dse":0})");
  std::string history = R"({"b2":{)";
  for (int i = 0; i < 45; ++i)
    history += (i ? "," : "") + std::string("\"l") + std::to_string(i) + "\":" + std::to_string(1 + i % 3);
  PlayerPrefs::SetString("json_history", history + "}}");
  PlayerPrefs::SetString("first_version", "1.0.0");
  Runtime& rt = Runtime::Get();
  rt.RegisterScene(kavo::kMainMenuScene, kavo::BuildMainMenuScene);
  rt.RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
  rt.RegisterScene(kavo::kChartMenuScene, kavo::BuildChartMenuScene);
  kavo::LevelCatalogue::LoadProgressAndBuild();
  kavo::StaticData::gameHasStared = true;
  kavo::StaticData::chartNumber = 2;
  const float x = static_cast<float>(GetParam().width) / 2, y = static_cast<float>(GetParam().height) * 0.45f;
  const float reach = static_cast<float>(GetParam().width) * 0.12f;
  for (const auto& [scene, name] : {std::pair{kavo::kLevelMenuScene, "levelmenu"}, std::pair{kavo::kChartMenuScene, "chartmenu"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rt.LoadNow(scene));
    Frames(90);
    ExpectSameScreen(name);
    Input::QueuePointer(PointerAction::Down, x, y);
    Frame();
    for (int i = 0; i < 30 && !HasFatalFailure(); ++i) {
      const float phase = static_cast<float>(i % 20) / 20;
      Input::QueuePointer(PointerAction::Move, x - 20 - reach * (phase < 0.5f ? phase * 2 : 2 - phase * 2), y);
      Frame();
    }
    ExpectSameScreen(std::string(name) + "-swipe");
    Input::QueuePointer(PointerAction::Up, x, y);
    Frames(60);
  }
}

// The board's pop-ups in English and in Arabic (right to left, its own font): the hint offer,
// settings, rating with its stars, thanks, and the coming-soon panel. KAVO_SCREENSHOT_DIR keeps
// the pictures, for a look at every pop-up in both languages.
TEST_P(ScreenPixels, TheBoardsPopUpsInEnglishAndArabic) {
  // The layouts scale with the canvas; one phone size is enough to see them.
  if (GetParam().width != 450) GTEST_SKIP() << "pop-ups are looked at on the smaller screen";
  for (const std::string language : {"English", "Arabic"}) {
    SCOPED_TRACE(language);
    Runtime::Get().Shutdown();
    kavo::StaticData::comingSoon = false;
    PlayerPrefs::SetString("language", language);
    kavo::StaticLanguage::language.clear();
    kavo::StaticLanguage::ChooseLanguage();
    ASSERT_EQ(kavo::StaticLanguage::language, language);
    Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
    ASSERT_TRUE(Runtime::Get().LoadNow(kavo::kBoardScene));
    auto* board = Runtime::Get().FindByPath("BoardManager")->GetComponent<kavo::BoardManager>();
    Frame();
    for (int i = 0; i < 300 && board->gamePaused() && !HasFatalFailure(); ++i) Frame();
    ASSERT_FALSE(board->gamePaused());
    auto shown = [&](const std::string& name, void (kavo::BoardManager::*open)(), void (kavo::BoardManager::*close)()) {
      (board->*open)();
      Frames(70);
      ExpectSameScreen("popup-" + name + "-" + language);
      (board->*close)();
      Frames(70);
      EXPECT_FALSE(board->gamePaused()) << name << " left the board paused";
    };
    shown("hint-offer", &kavo::BoardManager::OpenRewardScreen, &kavo::BoardManager::CloseRewardScreen);
    shown("settings", &kavo::BoardManager::OpenSettings, &kavo::BoardManager::CloseSettings);
    board->OpenRateUsPopUp();
    Frames(70);
    board->UpdateStarsRateUs(2);  // three stars: thanked, no store page opened
    Frames(10);
    ExpectSameScreen("popup-rating-" + language);
    board->ClickOnRateUsBtn();
    Frames(90);
    ExpectSameScreen("popup-thanks-" + language);

    // Beyond the last level the board shows its coming-soon card, the catalogue being there.
    Runtime::Get().Shutdown();
    kavo::LevelCatalogue::LoadProgressAndBuild();
    kavo::StaticData::comingSoon = true;
    ASSERT_TRUE(Runtime::Get().LoadNow(kavo::kBoardScene));
    Frames(90);
    ExpectSameScreen("coming-soon-" + language);
  }
  kavo::StaticData::comingSoon = false;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenPixels, ::testing::Values(ScreenSize{450, 975}, ScreenSize{1080, 2340}),
                         ::testing::PrintToStringParamName());

}  // namespace
