// What the tree looks like once drawn: world sprites through the camera, canvas elements in
// tree order, groups, fills and masks, read back as pixels; and how little is painted to get
// there: unchanged frames not at all, changed ones only where they changed, still art copied
// at its own size, opaque art hiding what is under it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "SoftwareCanvas.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SvgCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using kavo_test::Rgba;

namespace {

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Get().Shutdown();
    Screen::SetSize(400, 800);  // one pixel per canvas unit, 100 pixels per world unit
    canvas = std::make_unique<kavo_test::SoftwareCanvas>(400, 800);
    ASSERT_EQ(TTF_Init(), 0);
    root = std::filesystem::temp_directory_path() / ("kavo-render-" + std::to_string(::getpid()));
    art = root / "art";
    std::filesystem::create_directories(art);
    previousRoot = Assets::Root();
    Assets::SetRoot(root.string());
    Sprites::ClearCache();
    std::ofstream(art / "red.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)";
    std::ofstream(art / "blue.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#0000ff"/></svg>)";
    // Red on the left, blue on the right, a clear corner: which way art is turned shows.
    std::ofstream(art / "halves.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                         R"(<rect width="50" height="100" fill="#ff0000"/><rect x="50" width="50" height="90" fill="#0000ff"/></svg>)";
    // One-pixel stripes at 59 x 51: scaled from any other size, two neighbouring columns match.
    std::string stripes = R"(<svg xmlns="http://www.w3.org/2000/svg" width="59" height="51"><rect width="59" height="51" fill="#0000ff"/>)";
    for (int x = 0; x < 59; x += 2) stripes += "<rect x=\"" + std::to_string(x) + "\" width=\"1\" height=\"51\" fill=\"#ff0000\"/>";
    std::ofstream(art / "stripes.svg") << stripes + "</svg>";
    // A card opaque but for its rounded rim: copied in the middle, blended round it.
    std::ofstream(art / "card.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="60" preserveAspectRatio="none">)"
                                       R"(<rect x="2" y="2" width="156" height="56" rx="14" fill="#f0e8d0"/></svg>)";
    fonts = std::make_unique<sdl::FontLibrary>(canvas->renderer());
    svgs = std::make_unique<sdl::SvgCache>(canvas->renderer(), art.string());
    drawer = std::make_unique<sdl::SdlRenderer>(canvas->renderer(), *fonts, *svgs, true, canvas->surface());
    GameObject* cam = GameObject::Create("Main Camera");
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 4;
    c->backgroundColor = Color::black();
    cam->transform()->localPosition = {0, 0, -10};
  }
  void TearDown() override {
    Runtime::Get().Shutdown();
    Time::Reset();
    drawer.reset();
    svgs.reset();
    fonts.reset();
    TTF_Quit();
    canvas.reset();
    Assets::SetRoot(previousRoot);
    Sprites::ClearCache();
    std::filesystem::remove_all(root);
  }
  Rgba Draw(int x, int y) {
    drawer->Draw();
    SDL_RenderFlush(canvas->renderer());
    return canvas->At(x, y);
  }
  std::vector<std::uint32_t> Pixels() const {
    SDL_RenderFlush(canvas->renderer());
    const SDL_Surface* s = canvas->surface();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
      std::memcpy(&out[static_cast<std::size_t>(y) * s->w], static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<std::size_t>(s->w) * 4);
    return out;
  }
  // A canvas element placed by its lower-left corner, in canvas units (one pixel each here).
  GameObject* Element(GameObject* parent, Vector2 corner, Vector2 size) {
    GameObject* g = GameObject::Create("Element", parent, true);
    auto* rt = g->rectTransform();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = corner;
    rt->sizeDelta = size;
    return g;
  }
  // A game frame: the clock moves on, then the tree is drawn.
  void Frame() {
    Time::Advance(1.f / 60);
    drawer->Draw();
  }
  GameObject* Sprite(const std::string& name, const std::string& sprite, Vector3 pos, int order) {
    GameObject* g = GameObject::Create(name);
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    g->transform()->localPosition = pos;
    return g;
  }
  GameObject* Panel(GameObject* parent, Vector2 pos, Vector2 size, Color color) {
    GameObject* g = GameObject::Create("Panel", parent, true);
    g->rectTransform()->anchorMin = g->rectTransform()->anchorMax = {0, 0};
    g->rectTransform()->anchoredPosition = pos;
    g->rectTransform()->sizeDelta = size;
    g->AddComponent<Image>()->color = color;
    return g;
  }
  std::unique_ptr<kavo_test::SoftwareCanvas> canvas;
  std::unique_ptr<sdl::FontLibrary> fonts;
  std::unique_ptr<sdl::SvgCache> svgs;
  std::unique_ptr<sdl::SdlRenderer> drawer;
  std::filesystem::path root, art;
  std::string previousRoot;
};

bool Near(Rgba p, int r, int g, int b) {
  return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

TEST_F(SdlRendererTest, WorldSpritesSitWhereTheCameraSeesThemWithYUp) {
  // A 100 px (1 unit) sprite one unit up and right of the centre: pixels 250..350 x 250..350.
  Sprite("Red", "red", {1, 1, 0}, 0);
  EXPECT_TRUE(Near(Draw(300, 300), 255, 0, 0));
  EXPECT_TRUE(Near(Draw(300, 500), 0, 0, 0));
  EXPECT_TRUE(Near(Draw(200, 400), 0, 0, 0));
}

TEST_F(SdlRendererTest, SortingOrderThenDepthDecidesWhatIsOnTop) {
  GameObject* red = Sprite("Red", "red", {0, 0, 0}, 1);
  GameObject* blue = Sprite("Blue", "blue", {0, 0, -5}, 0);  // nearer, but a lower order
  EXPECT_TRUE(Near(Draw(200, 400), 255, 0, 0));
  blue->GetComponent<SpriteRenderer>()->sortingOrder = 1;  // same order: the nearer one wins
  EXPECT_TRUE(Near(Draw(200, 400), 0, 0, 255));
  red->transform()->localPosition = {0, 0, -6};
  EXPECT_TRUE(Near(Draw(200, 400), 255, 0, 0));
}

TEST_F(SdlRendererTest, TheCanvasDrawsOverTheWorldInTreeOrderWithGroupAlpha) {
  Sprite("Red", "red", {0, 0, 0}, 100);
  GameObject* c = Canvas::Create("Canvas");
  Panel(c, {200, 400}, {40, 40}, Color{0, 1, 0, 1});
  GameObject* top = Panel(c, {210, 400}, {20, 20}, Color{1, 1, 1, 1});
  EXPECT_TRUE(Near(Draw(190, 400), 0, 255, 0));   // canvas over a world sprite
  EXPECT_TRUE(Near(Draw(212, 400), 255, 255, 255));  // the later sibling on top
  top->AddComponent<CanvasGroup>()->alpha = 0.5f;
  EXPECT_TRUE(Near(Draw(212, 400), 128, 255, 128));
  top->SetActive(false);
  EXPECT_TRUE(Near(Draw(212, 400), 0, 255, 0));
}

TEST_F(SdlRendererTest, FillsCoverOnlyTheirShare) {
  GameObject* c = Canvas::Create("Canvas");
  GameObject* bar = Panel(c, {200, 400}, {200, 20}, Color{1, 1, 1, 1});
  auto* img = bar->GetComponent<Image>();
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Horizontal;
  img->fillAmount = 0.25f;  // x 100..150
  EXPECT_TRUE(Near(Draw(120, 400), 255, 255, 255));
  EXPECT_TRUE(Near(Draw(200, 400), 0, 0, 0));
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = 2;  // from the top, clockwise
  bar->rectTransform()->sizeDelta = {200, 200};
  img->fillAmount = 0.25f;  // the top-right quarter
  EXPECT_TRUE(Near(Draw(260, 340), 255, 255, 255));
  EXPECT_TRUE(Near(Draw(140, 340), 0, 0, 0));
  EXPECT_TRUE(Near(Draw(260, 460), 0, 0, 0));
}

TEST_F(SdlRendererTest, AMaskClipsItsChildren) {
  GameObject* c = Canvas::Create("Canvas");
  GameObject* view = Panel(c, {200, 400}, {100, 100}, Color{0, 0, 0, 0});
  view->AddComponent<RectMask>();
  GameObject* child = GameObject::Create("Big", view, true);
  child->rectTransform()->sizeDelta = {300, 300};
  child->AddComponent<Image>()->color = Color{1, 1, 0, 1};
  EXPECT_TRUE(Near(Draw(200, 400), 255, 255, 0));
  EXPECT_TRUE(Near(Draw(200, 300), 0, 0, 0));  // inside the child, outside the mask
}

// ---- Painting only what changed ----

TEST_F(SdlRendererTest, AFrameWhereNothingChangedIsNotPaintedAndAChangeOnlyWhereItIs) {
  GameObject* c = Canvas::Create("Canvas");
  GameObject* panel = Element(c, {100, 300}, {40, 30});
  panel->AddComponent<Image>()->color = Color{0, 1, 0, 1};
  EXPECT_TRUE(drawer->Draw());
  EXPECT_FALSE(drawer->Draw());
  EXPECT_EQ(drawer->stats().areas, 0);
  EXPECT_EQ(drawer->stats().draws, 0);
  // Written straight into the field, with no setter to tell anyone: still seen.
  panel->GetComponent<Image>()->color = Color{1, 0, 0, 1};
  EXPECT_TRUE(drawer->Draw());
  EXPECT_EQ(drawer->stats().pixels, 40 * 30);
  EXPECT_TRUE(Near(canvas->At(110, 480), 255, 0, 0));
  // Moved: where it was and where it is, nothing else.
  panel->rectTransform()->anchoredPosition = {100, 100};
  EXPECT_TRUE(drawer->Draw());
  EXPECT_EQ(drawer->stats().pixels, 2 * 40 * 30);
  EXPECT_TRUE(Near(canvas->At(110, 480), 0, 0, 0));
  EXPECT_TRUE(Near(canvas->At(110, 680), 255, 0, 0));
  // Switched off: gone.
  panel->SetActive(false);
  EXPECT_TRUE(drawer->Draw());
  EXPECT_TRUE(Near(canvas->At(110, 680), 0, 0, 0));
  EXPECT_FALSE(drawer->Draw());
  // Asked for whole (a screenshot): painted whole although nothing changed.
  EXPECT_TRUE(drawer->Draw(true));
  EXPECT_EQ(drawer->stats().pixels, 400 * 800);
}

// A seeded storm of changes of every kind the tree allows, then a spell where only the top
// moves over still layers (a backdrop is made, then spoilt by a change under it); after every
// frame the pixels must be exactly those of the same frame painted whole.
TEST_F(SdlRendererTest, PaintingOnlyTheChangesGivesTheFrameAPaintingOfItAllWouldGive) {
  std::mt19937 rng(12);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto real = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng() % 10000) / 10000.f; };
  std::vector<GameObject*> world;
  for (int i = 0; i < 6; ++i) {
    GameObject* g = Sprite("S" + std::to_string(i), i % 2 ? "red" : "blue", {real(-2, 2), real(-4, 4), real(-1, 1)}, pick(3));
    world.push_back(g);
  }
  GameObject* c = Canvas::Create("Canvas");
  // Translucent full-screen layers under what moves: a backdrop is worth making.
  std::vector<Image*> layers;
  for (int i = 0; i < 5; ++i) {
    layers.push_back(Element(c, {0, 0}, {400, 800})->AddComponent<Image>());
    layers.back()->color = Color{0.2f * static_cast<float>(i), 0.3f, 0.9f, 0.3f};
  }
  GameObject* masked = Element(c, {50, 100}, {300, 300});
  masked->AddComponent<RectMask>();
  masked->AddComponent<CanvasGroup>()->alpha = 0.8f;
  std::vector<GameObject*> elements;
  const char* sprites[] = {"", "red", "halves", "stripes"};
  for (int i = 0; i < 24; ++i) {
    GameObject* g = Element(i % 3 ? c : masked, {real(0, 360), real(0, 760)}, {real(5, 80), real(5, 80)});
    auto* img = g->AddComponent<Image>();
    img->sprite = sprites[i % 4];
    img->color = Color{real(0, 1), real(0, 1), real(0, 1), i % 5 ? 1.f : 0.6f};
    if (i % 7 == 0) g->AddComponent<Shadow>();
    elements.push_back(g);
  }
  GameObject* label = Element(c, {20, 20}, {200, 60});
  auto* text = label->AddComponent<Text>();
  text->text = "Level 12";
  text->fontSize = 20;
  text->font = "noto";
  label->AddComponent<Outline>();
  elements.push_back(label);
  // Pages of cards with labels in a masked view, the content moved as one as a swipe moves
  // it: now and then something inside changes in the same frame, the content stops, goes
  // partly off the screen, and fades by its group alpha.
  GameObject* view = Element(c, {20, 420}, {360, 340});
  view->AddComponent<RectMask>();
  GameObject* content = Element(view, {0, 0}, {360, 340});
  auto* contentGroup = content->AddComponent<CanvasGroup>();
  std::vector<GameObject*> cards;
  for (int i = 0; i < 8; ++i) {
    GameObject* card = Element(content, {static_cast<float>(i / 4) * 380 + 10, static_cast<float>(i % 4) * 82 + 8},
                               {160.f + static_cast<float>(i % 3) * 20, 60});
    card->AddComponent<Image>()->sprite = "card";
    if (i % 3 == 0) card->AddComponent<Shadow>();
    GameObject* name = Element(card, {20, 15}, {120, 30});
    auto* t = name->AddComponent<Text>();
    t->text = "Pack " + std::to_string(i + 1);
    t->fontSize = 18;
    t->font = "noto";
    t->color = Color{0.2f, 0.1f, 0.4f, 1};
    if (i % 2) name->AddComponent<Outline>();
    cards.push_back(card);
  }

  int backdrops = 0;
  for (int frame = 0; frame < 110; ++frame) {
    SCOPED_TRACE(frame);
    const bool storm = frame < 50;
    for (int k = 0, changes = pick(4); k < changes; ++k) {
      GameObject* g = elements[static_cast<std::size_t>(pick(static_cast<int>(elements.size())))];
      auto* rt = g->rectTransform();
      switch (storm ? pick(9) : 0) {
        case 0: rt->anchoredPosition = {rt->anchoredPosition.x + real(-9, 9), rt->anchoredPosition.y + real(-9, 9)}; break;
        case 1: rt->localRotation = real(-180, 180); break;
        case 2: rt->localScale = {real(0.3f, 2), real(0.3f, 2), 1}; break;
        case 3: g->SetActive(!g->activeSelf()); break;
        case 4: g->SetSiblingIndex(pick(g->parent()->childCount())); break;
        case 5: if (auto* img = g->GetComponent<Image>()) img->color.a = real(0.2f, 1); break;
        case 6: if (auto* img = g->GetComponent<Image>()) img->sprite = sprites[pick(4)]; break;
        case 7: rt->sizeDelta = {real(5, 80), real(5, 80)}; break;
        default: {
          GameObject* w = world[static_cast<std::size_t>(pick(static_cast<int>(world.size())))];
          w->transform()->localPosition = {real(-2, 2), real(-4, 4), real(-1, 1)};
          break;
        }
      }
    }
    // The content: a swipe to and fro, a stop, a move far to the left, a fade and back.
    auto* crt = content->rectTransform();
    const bool still = frame >= 30 && frame < 36;
    if (!still) crt->anchoredPosition = {crt->anchoredPosition.x + real(-14, 10), crt->anchoredPosition.y + (frame % 11 == 0 ? 1.f : 0.f)};
    if (frame == 70) crt->anchoredPosition = {-300, 0};
    if (frame == 75) crt->anchoredPosition = {-500, 0};
    if (frame % 9 == 4) {
      GameObject* card = cards[static_cast<std::size_t>(pick(static_cast<int>(cards.size())))];
      if (pick(2)) card->GetChild(0)->GetComponent<Text>()->text = "Pack " + std::to_string(pick(99));
      else card->rectTransform()->anchoredPosition = {card->rectTransform()->anchoredPosition.x + real(-5, 5), card->rectTransform()->anchoredPosition.y};
    }
    contentGroup->alpha = frame >= 80 && frame < 88 ? 0.5f + 0.05f * static_cast<float>(frame - 80) : 1.f;
    if (frame == 60) masked->GetComponent<CanvasGroup>()->alpha = 0.4f;
    if (frame == 90) layers[2]->color.a = 0.5f;  // under the backdrop
    Frame();
    if (drawer->stats().backdrop > 0) ++backdrops;
    const std::vector<std::uint32_t> painted = Pixels();
    drawer->Draw(true);
    const std::vector<std::uint32_t> whole = Pixels();
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) wrong += painted[i] != whole[i];
    ASSERT_EQ(wrong, 0u);
  }
  EXPECT_GT(backdrops, 0);
}

TEST_F(SdlRendererTest, StillArtIsRasterisedAtItsDrawnSizeAndCopiedWholePixel) {
  GameObject* c = Canvas::Create("Canvas");
  GameObject* g = Element(c, {100, 300}, {59, 51});
  g->AddComponent<Image>()->sprite = "stripes";
  Frame();
  // Every column is a stripe of its own: nothing was scaled on the way.
  auto crisp = [&] {
    for (int x = 100; x < 158; ++x)
      if (canvas->At(x, 475).r == canvas->At(x + 1, 475).r) return false;
    return true;
  };
  EXPECT_TRUE(crisp());
  // While its size moves it is drawn from a few stepped rasters, scaled...
  const auto before = svgs->Rasterisations();
  for (int i = 1; i <= 24; ++i) {
    g->rectTransform()->sizeDelta = {59.f + i, 51.f + i};
    Frame();
  }
  EXPECT_LE(svgs->Rasterisations() - before, 6u);
  // ...and once it rests again, exactly its size.
  g->rectTransform()->sizeDelta = {59, 51};
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_TRUE(crisp());
}

TEST_F(SdlRendererTest, OpaqueArtIsCopiedAndNothingIsPaintedUnderIt) {
  // Four by eight world units: the whole screen, in opaque red.
  GameObject* bg = Sprite("BG", "red", {0, 0, 0}, 0);
  bg->transform()->localScale = {4, 8, 1};
  drawer->Draw(true);
  EXPECT_EQ(drawer->stats().draws, 1);  // no clear under it
  EXPECT_TRUE(Near(canvas->At(5, 5), 255, 0, 0));
  // Faded, it lets the clear show through, so both are painted.
  bg->GetComponent<SpriteRenderer>()->color.a = 0.5f;
  drawer->Draw(true);
  EXPECT_EQ(drawer->stats().draws, 2);
  EXPECT_TRUE(Near(canvas->At(5, 5), 128, 0, 0));
}

TEST_F(SdlRendererTest, TextIsDrawnAtTheSizeItAppearsWithItsObjectsScale) {
  GameObject* c = Canvas::Create("Canvas");
  GameObject* g = Element(c, {40, 300}, {200, 80});
  auto* text = g->AddComponent<Text>();
  text->text = "Level completed!";
  text->font = "noto";
  text->fontSize = 40;
  text->alignment = TextAnchor::MiddleCenter;
  g->rectTransform()->localScale = {0.5f, 0.5f, 1};
  drawer->Draw(true);
  const std::vector<std::uint32_t> shrunk = Pixels();
  // The same text asked at half the size, unscaled, in half the box.
  g->rectTransform()->localScale = {1, 1, 1};
  g->rectTransform()->sizeDelta = {100, 40};
  text->fontSize = 20;
  drawer->Draw(true);
  EXPECT_TRUE(shrunk == Pixels());
}

// Mean and largest difference of two frames, per colour channel, in levels of 255.
struct Difference {
  double mean = 0;
  int max = 0;
};
Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  Difference d;
  double total = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      const int e = std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff));
      total += e;
      d.max = std::max(d.max, e);
    }
  d.mean = total / (3.0 * static_cast<double>(a.size()));
  return d;
}

// An outlined, shadowed label at rest is composed once and drawn as one copy that looks like
// its six layers drawn one by one; while it fades it is drawn layer by layer, and once its
// faded opacity holds it is composed again, at that opacity.
TEST_F(SdlRendererTest, AnOutlinedLabelAtRestIsOneCopyThatLooksLikeItsLayersDrawnOneByOne) {
  GameObject* c = Canvas::Create("Canvas");
  Panel(c, {0, 0}, {400, 800}, Color{0.3f, 0.6f, 0.8f, 1});
  GameObject* g = Element(c, {40, 300}, {320, 80});
  auto* group = g->AddComponent<CanvasGroup>();
  auto* text = g->AddComponent<Text>();
  text->text = "Level <color=#ffd040>12</color> done";
  text->font = "noto";
  text->fontSize = 36;
  text->alignment = TextAnchor::MiddleCenter;
  auto* shadow = g->AddComponent<Shadow>();
  shadow->effectDistance = {3, -3};
  auto* outline = g->AddComponent<Outline>();
  outline->effectColor = Color{0.1f, 0, 0.2f, 0.8f};
  outline->effectDistance = {2, -2};
  auto compare = [&](int layers) {
    drawer->SetMode(sdl::SdlRenderer::Mode::Quick);
    Frame();
    drawer->Draw(true);
    const int quickDraws = drawer->stats().listed;
    const std::vector<std::uint32_t> quick = Pixels();
    drawer->SetMode(sdl::SdlRenderer::Mode::Reference);
    drawer->Draw(true);
    const int plainDraws = drawer->stats().listed;
    const Difference d = Compare(quick, Pixels());
    EXPECT_LT(d.mean, 0.03);
    EXPECT_LE(d.max, 8);
    EXPECT_EQ(plainDraws - quickDraws, 6 - layers);
  };
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    compare(1);
  }
  text->color = Color{1, 1, 1, 1};
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    group->alpha = 1 - 0.08f * static_cast<float>(frame + 1);
    compare(6);
  }
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    compare(frame < 3 ? 6 : 1);
  }
}

// A label at rest is drawn again from its last draws; a change to anything that decides its
// pixels is seen on the next frames all the same, and once it rests again as well.
TEST_F(SdlRendererTest, ALabelAtRestShowsEveryChangeMadeToIt) {
  GameObject* c = Canvas::Create("Canvas");
  Panel(c, {0, 0}, {400, 800}, Color{0.3f, 0.6f, 0.8f, 1});
  GameObject* g = Element(c, {40, 300}, {320, 80});
  auto* group = g->AddComponent<CanvasGroup>();
  auto* text = g->AddComponent<Text>();
  text->text = "Level 12";
  text->font = "noto";
  text->fontSize = 36;
  text->alignment = TextAnchor::MiddleCenter;
  auto* shadow = g->AddComponent<Shadow>();
  shadow->effectDistance = {3, -3};
  auto* outline = g->AddComponent<Outline>();
  outline->effectColor = Color{0.1f, 0, 0.2f, 0.8f};
  GameObject* plain = Element(c, {40, 500}, {320, 60});
  auto* label = plain->AddComponent<Text>();
  label->text = "12 / 80";
  label->font = "noto";
  label->fontSize = 28;
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"the same length of text", [&] { text->text = "Level 13"; }},
      {"another font", [&] { text->font = "titan"; }},
      {"its size", [&] { text->fontSize = 30; }},
      {"its colour", [&] { text->color = Color{1, 0.8f, 0.2f, 1}; }},
      {"its outline's colour", [&] { outline->effectColor = Color{0.9f, 0.1f, 0.1f, 1}; }},
      {"its outline's reach", [&] { outline->effectDistance = {2, -2}; }},
      {"its shadow switched off", [&] { shadow->enabled = false; }},
      {"its group's opacity", [&] { group->alpha = 0.6f; }},
      {"its place", [&] { g->rectTransform()->anchoredPosition = {60, 280}; }},
      {"its alignment", [&] { text->alignment = TextAnchor::MiddleLeft; }},
      {"a plain label's text", [&] { label->text = "13 / 80"; }},
      {"a plain label's colour", [&] { label->color = Color{0.2f, 0.2f, 0.2f, 1}; }},
  };
  for (int i = 0; i < 8; ++i) Frame();  // at rest: drawn from its last draws
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    c.make();
    // The frame of the change, and the frames until it rests again.
    for (int frame = 0; frame < 8; ++frame) {
      SCOPED_TRACE(frame);
      Frame();
      const std::vector<std::uint32_t> quick = Pixels();
      drawer->SetMode(sdl::SdlRenderer::Mode::Reference);
      drawer->Draw(true);
      const Difference d = Compare(quick, Pixels());
      drawer->SetMode(sdl::SdlRenderer::Mode::Quick);
      drawer->Draw(true);
      EXPECT_LT(d.mean, 0.03);
      EXPECT_LE(d.max, 8);
    }
  }
}

// Art with a shadow and an outline, once its colour holds still, is composed with them into
// one raster: it looks as its layers drawn one by one do, translucent or opaque.
TEST_F(SdlRendererTest, ArtAtRestIsComposedWithItsEffectsAndLooksAsItsLayersDrawnOneByOne) {
  GameObject* c = Canvas::Create("Canvas");
  Panel(c, {0, 0}, {400, 800}, Color{0.3f, 0.6f, 0.8f, 1});
  GameObject* g = Element(c, {60, 300}, {160, 60});
  auto* card = g->AddComponent<Image>();
  card->sprite = "card";
  g->AddComponent<Shadow>()->effectDistance = {4, -5};
  auto* outline = g->AddComponent<Outline>();
  outline->effectColor = Color{0.6f, 0.1f, 0.1f, 0.7f};
  outline->effectDistance = {2, -2};
  for (float alpha : {0.5f, 1.f}) {
    SCOPED_TRACE(alpha);
    card->color = Color{1, 1, 1, alpha * 0.9f};
    Frame();
    card->color = Color{1, 1, 1, alpha};
    Frame();  // a colour just changed: drawn layer by layer
    const int layered = drawer->stats().listed;
    const std::vector<std::uint32_t> layers = Pixels();
    for (int i = 0; i < 5; ++i) Frame();
    const std::vector<std::uint32_t> composed = Pixels();
    drawer->Draw(true);
    EXPECT_TRUE(composed == Pixels());
    EXPECT_LT(drawer->stats().listed, layered);
    const Difference d = Compare(composed, layers);
    EXPECT_LT(d.mean, 0.03);
    EXPECT_LE(d.max, 8);
  }
}

TEST_F(SdlRendererTest, TurnedArtKeepsItsPlaceAndItsWayRound) {
  GameObject* c = Canvas::Create("Canvas");
  GameObject* g = Element(c, {150, 350}, {100, 100});
  g->rectTransform()->pivot = {0.5f, 0.5f};
  g->rectTransform()->anchoredPosition = {200, 400};
  g->AddComponent<Image>()->sprite = "halves";
  g->rectTransform()->localRotation = 90;  // a quarter turn anticlockwise: red goes to the bottom
  drawer->Draw(true);
  EXPECT_TRUE(Near(canvas->At(200, 430), 255, 0, 0));
  EXPECT_TRUE(Near(canvas->At(200, 370), 0, 0, 255));
  EXPECT_TRUE(Near(canvas->At(245, 360), 0, 0, 0));  // the clear corner, now top-right
  // The turned copy lands where the plain way's triangles do. (Not at a quarter turn: there
  // the plain way, SDL's triangles taken for a rectangle, comes out mirrored.)
  for (float degrees : {33.f, -150.f, 171.f}) {
    SCOPED_TRACE(degrees);
    g->rectTransform()->localRotation = degrees;
    drawer->SetMode(sdl::SdlRenderer::Mode::Quick);
    drawer->Draw(true);
    const std::vector<std::uint32_t> quick = Pixels();
    drawer->SetMode(sdl::SdlRenderer::Mode::Reference);
    drawer->Draw(true);
    const std::vector<std::uint32_t> plain = Pixels();
    double total = 0;
    for (std::size_t i = 0; i < quick.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8)
        total += std::abs(static_cast<int>((quick[i] >> shift) & 0xff) - static_cast<int>((plain[i] >> shift) & 0xff));
    // Only edges differ, by antialiasing: a few hundredths of a level per pixel over the screen.
    EXPECT_LT(total / (3.0 * static_cast<double>(quick.size())), 0.3);
  }
}

TEST_F(SdlRendererTest, AWindowIsShownAgainFromItsLayerWhenUncovered) {
  // A target that forgets its pixels: the frame lives in a layer of the renderer's own.
  sdl::SdlRenderer window(canvas->renderer(), *fonts, *svgs, false);
  GameObject* c = Canvas::Create("Canvas");
  Element(c, {100, 300}, {40, 30})->AddComponent<Image>()->color = Color{0, 1, 0, 1};
  EXPECT_TRUE(window.Draw());
  SDL_RenderFlush(canvas->renderer());
  EXPECT_TRUE(Near(canvas->At(110, 480), 0, 255, 0));
  // Scribbled over (another window on top), nothing changed: not drawn, not shown.
  SDL_FillRect(canvas->surface(), nullptr, 0xffffffff);
  EXPECT_FALSE(window.Draw());
  window.Expose();
  EXPECT_TRUE(window.Draw());
  EXPECT_EQ(window.stats().areas, 0);  // shown from the layer, not painted again
  SDL_RenderFlush(canvas->renderer());
  EXPECT_TRUE(Near(canvas->At(110, 480), 0, 255, 0));
  EXPECT_TRUE(Near(canvas->At(5, 5), 0, 0, 0));
}

}  // namespace
