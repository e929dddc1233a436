/*
 * Builds the screen from the outside in: camera, canvas, background, scaled root, safe area, then
 * header, page buttons and pages. Small helpers create the elements and return the component or
 * object, which the caller stores in the fields of a page or of the manager. No listener is
 * attached here; the manager and the pages work from the pointers they are given. Positions are
 * offsets from an anchor with y growing upwards, so distances down from the top are negated.
 */
#include "services/adtest/AdTestScene.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Authoring.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/VorneSdkVersion.h"
#include "services/adtest/AdTestPageAds.h"
#include "services/adtest/AdTestPageGameEvent.h"
#include "services/adtest/AdTestSceneManager.h"
#include "services/adtest/AdTestStyle.h"
#include "services/windows/WindowImpl.h"

namespace vorne {
namespace {

using engine::ui::Element;
using engine::ui::Stretch;
using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;
using adtest::kInk;
using adtest::kMuted;

constexpr float kColumn = 1000;                  // the width of the cards, reference units
constexpr Vector2 kButton{450, 110};
// The two offsets are 490 apart and a button is 450 wide, which leaves 40 between the columns.
constexpr float kLeft = -245, kRight = 245;      // the two columns of buttons in a card
constexpr float kPagesTop = 350;                 // below the header and the page buttons

Image* Paint(GameObject* g, const std::string& sprite, bool catchesTouches = false) {
  auto* img = g->AddComponent<Image>();
  img->sprite = sprite;
  // Off by default, so decoration does not take presses meant for the buttons; only a picture that
  // serves as a button's face passes true.
  img->raycastTarget = catchesTouches;
  return img;
}

Text* Label(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize, Color color, const char* font = "titan") {
  RectTransform* rt = Element(name, parent, anchor, pos, size);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->font = font;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  // A label lies over its button's picture, so it must let presses through to it.
  t->raycastTarget = false;
  return t;
}

// A white pill with dark lettering, placed from the top of its card.
Button* Pill(GameObject* card, const std::string& name, const std::string& text, float x, float yFromTop, const char* sprite = "kit/button") {
  // The card's top is the zero line, so yFromTop turns into a negative y. Rows at 175 and 315 with
  // a height of 110 stay 30 apart.
  RectTransform* rt = Element(name, card, {0.5f, 1}, {x, -yFromTop}, kButton);
  Paint(rt->gameObject(), sprite, true);
  Label(rt->gameObject(), "Text", {0.5f, 0.5f}, {0, 5}, {kButton.x - 40, kButton.y}, text, 40, kInk);
  return rt->gameObject()->AddComponent<Button>();
}

// An indigo panel with its heading, hanging `top` units below the top of the page.
GameObject* Card(GameObject* page, const std::string& name, const std::string& heading, float top, int height) {
  // The height also names the sprite: 420 gives kit/card_420, so a card of a new height needs a
  // picture of that name.
  RectTransform* rt = Element(name, page, {0.5f, 1}, {0, -top}, {kColumn, static_cast<float>(height)});
  // With the pivot on the top edge, `top` measures to that edge and not to the middle, so cards
  // stack by plain sums.
  rt->pivot = {0.5f, 1};
  Paint(rt->gameObject(), "kit/card_" + std::to_string(height));
  Label(rt->gameObject(), "Heading", {0.5f, 1}, {0, -62}, {kColumn - 80, 60}, heading, 44, Color::white());
  return rt->gameObject();
}

// Each card starts 30 below the end of the one before: 0 + 420 + 30 = 450, then 450 + 460 + 30 =
// 940. A change to one height therefore means moving the cards after it.
AdTestPageAds* BuildAdsPage(GameObject* pages) {
  GameObject* page = Stretch("PageAds", pages)->gameObject();
  auto* ads = page->AddComponent<AdTestPageAds>();

  GameObject* views = Card(page, "Views", "Banner and MREC", 0, 420);
  ads->_showBannerButton = Pill(views, "ShowBanner", "Show banner", kLeft, 175);
  ads->_hideBannerButton = Pill(views, "HideBanner", "Hide banner", kRight, 175);
  ads->_showMrecButton = Pill(views, "ShowMrec", "Show MREC", kLeft, 315);
  ads->_hideMrecButton = Pill(views, "HideMrec", "Hide MREC", kRight, 315);

  GameObject* full = Card(page, "FullScreen", "Full-screen adverts", 450, 460);
  RectTransform* ring = Element("Cooldown", full, {0.5f, 1}, {-245, -280}, {290, 290});
  Paint(ring->gameObject(), "kit/ring");
  // The fill is a stretched child of the ring, so both share one outline; as a radial fill it can
  // be drawn as part of a turn.
  Image* fill = Paint(Stretch("Fill", ring->gameObject())->gameObject(), "kit/ring_fill");
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Radial360;
  fill->fillOrigin = 2;
  ads->_interCooldownImage = fill;
  ads->_timerTxt = Label(ring->gameObject(), "Timer", {0.5f, 0.5f}, {0, 18}, {200, 64}, "--", 46, Color::white());
  Label(ring->gameObject(), "Caption", {0.5f, 0.5f}, {0, -40}, {200, 40}, "cool-down", 28, kMuted, "noto");
  ads->_showInterstitialButton = Pill(full, "ShowInterstitial", "Interstitial", kRight, 210);
  ads->_showRewardedButton = Pill(full, "ShowRewarded", "Rewarded", kRight, 350);

  GameObject* store = Card(page, "Store", "Store", 940, 250);
  ads->_appReviewButton = Pill(store, "AppReview", "App review", 0, 170);
  return ads;
}

AdTestPageGameEvent* BuildGameEventPage(GameObject* pages) {
  GameObject* page = Stretch("PageGameEvent", pages)->gameObject();
  auto* events = page->AddComponent<AdTestPageGameEvent>();

  GameObject* analytics = Card(page, "Analytics", "Analytics events", 0, 540);
  events->_gameStart = Pill(analytics, "GameStarted", "game_started", kLeft, 175);
  events->_gameEnd = Pill(analytics, "GameEnd", "game_end", kRight, 175);
  events->_bonusUsed = Pill(analytics, "BonusUsed", "bonus_used", kLeft, 315);
  events->_coinGained = Pill(analytics, "CoinGained", "coin_gained", kRight, 315);
  Label(analytics, "Note", {0.5f, 1}, {0, -445}, {kColumn - 80, 44}, "game_end and bonus_used send nothing yet", 30, kMuted, "noto");

  GameObject* noAds = Card(page, "NoAds", "Adverts off", 570, 250);
  events->_setNoAds = Pill(noAds, "SetNoAds", "Set no ads", 0, 170);
  return events;
}

}  // namespace

void BuildAdTestScene(const std::string& backScene) {
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->backgroundColor = Color::Hex(0x222f7e);
  camObj->transform()->localPosition = {0, 0, -10};

  GameObject* canvas = engine::Canvas::Create("Canvas");
  // The background hangs on the canvas itself, outside the scaled root and the safe area, so it
  // also covers the strips beside a notch.
  Paint(Stretch("BG", canvas)->gameObject(), "kit/bg");

  // Authored for a 1080 x 1920 portrait screen: taller screens match its width, wider ones
  // its height, as the kit's windows do.
  GameObject* scaled = GameObject::Create("Scaled", canvas, true);
  auto* scaler = scaled->AddComponent<engine::CanvasScaler>();
  scaler->matchWidthOrHeight = WindowImpl::MatchFor(static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height),
                                                    scaler->referenceResolution.x, scaler->referenceResolution.y);

  // The safe area, as shares of the screen.
  const engine::Rect s = engine::Screen::safeArea();
  const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
  RectTransform* safe = Stretch("SafeArea", scaled);
  // Anchors are fractions of the parent. On a 1080 x 2400 screen with a safe area from y 60 and
  // 2220 high, the y anchors are 60 / 2400 = 0.025 and 2280 / 2400 = 0.95.
  safe->anchorMin = {s.x / w, s.y / h};
  safe->anchorMax = {(s.x + s.width) / w, (s.y + s.height) / h};
  GameObject* top = safe->gameObject();

  RectTransform* back = Element("Back", top, {0, 1}, {40 + 60, -40 - 60}, {120, 120});
  Paint(back->gameObject(), "kit/btn_back", true);
  auto* manager = top->AddComponent<AdTestSceneManager>();
  manager->_backButton = back->gameObject()->AddComponent<Button>();
  manager->_backScene = backScene;
  Label(top, "Title", {0.5f, 1}, {0, -86}, {620, 96}, "Ad test", 72, Color::white());
  Label(top, "Version", {0.5f, 1}, {0, -160}, {620, 44}, std::string("Service kit ") + VorneSdkVersion::Version, 30, kMuted, "noto");

  RectTransform* tabs = Element("PageButtons", top, {0.5f, 1}, {0, -265}, {kColumn, kButton.y});
  // The names follow the order of the pages pushed below, because the manager pairs the n-th
  // button with the n-th page.
  const char* const names[] = {"Adverts", "Events"};
  for (int i = 0; i < 2; ++i) {
    RectTransform* rt = Element(std::string("PageButton") + std::to_string(i), tabs->gameObject(), {0.5f, 0.5f},
                                {i == 0 ? kLeft : kRight, 0}, kButton);
    Paint(rt->gameObject(), adtest::kTab, true);
    Label(rt->gameObject(), "Text", {0.5f, 0.5f}, {0, 5}, {kButton.x - 40, kButton.y}, names[i], 42, Color::white());
    manager->_pageButtons.push_back(rt->gameObject()->AddComponent<Button>());
  }

  RectTransform* pages = Stretch("Pages", top);
  // The area loses 350 in height and its centre moves down by 175, so the top edge drops by 350
  // and the bottom edge stays. In a parent 1900 high the area is 1550 high and runs from 600 to
  // -950, measured from the parent's centre.
  pages->sizeDelta = {0, -kPagesTop};
  pages->anchoredPosition = {0, -kPagesTop / 2};
  manager->_pages.push_back(BuildAdsPage(pages->gameObject()));
  manager->_pages.push_back(BuildGameEventPage(pages->gameObject()));
}

}  // namespace vorne
