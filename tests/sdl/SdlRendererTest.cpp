// What the tree looks like once drawn: world sprites through the camera, canvas elements in
// tree order, groups, fills and masks, read back as pixels.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SoftwareCanvas.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SvgCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"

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
    fonts = std::make_unique<sdl::FontLibrary>(canvas->renderer());
    svgs = std::make_unique<sdl::SvgCache>(canvas->renderer(), art.string());
    drawer = std::make_unique<sdl::SdlRenderer>(canvas->renderer(), *fonts, *svgs);
    GameObject* cam = GameObject::Create("Main Camera");
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 4;
    c->backgroundColor = Color::black();
    cam->transform()->localPosition = {0, 0, -10};
  }
  void TearDown() override {
    Runtime::Get().Shutdown();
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

}  // namespace
