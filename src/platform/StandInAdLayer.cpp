/*
 * Draws test adverts on a canvas of its own and runs the full-screen countdown. OpenFullScreen
 * builds its object tree on first use, Update counts left_ down, and RefreshCountdown turns left_
 * and done_ into what the player sees. Taps and the end of the countdown go to the owner through
 * callbacks; a tap on the close button hides nothing until the owner calls CloseFullScreen.
 * Banners and MRECs are kept per ad unit in views_, built once and then shown or hidden. Describe
 * and Inspect give the same state as data.
 */
#include "platform/StandInAdLayer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Automation.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Authoring.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace platform {
namespace {

using engine::ui::Element;
using engine::ui::Paint;
using engine::ui::Stretch;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

constexpr Color kBackdrop = Color::Hex(0x14161f);
constexpr Color kBadgeText = Color::Hex(0x1a1a1a);
constexpr Color kMuted = Color::Hex(0xb8bfd6);
constexpr Color kAccent = Color::Hex(0xffd21f);
constexpr float kCloseSize = 44;

Text* Label(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& text,
            const char* font, int fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
  RectTransform* rt = Element(name, parent, anchor, pos, size);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->font = font;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  // Labels let touches through to the button or backdrop beneath them.
  t->raycastTarget = false;
  return t;
}

// The yellow "TEST AD" tag every stand-in advert carries, so no screenshot can pass for a real one.
GameObject* Badge(GameObject* parent, Vector2 anchor, Vector2 pos, float scale) {
  // The box, text offset and font all grow with scale: at 0.72 the font is 19 * 0.72 = 13.68,
  // rounded to 14.
  RectTransform* rt = Element("TestBadge", parent, anchor, pos, {112 * scale, 30 * scale});
  Paint(rt->gameObject(), Color::white(), "ads/badge");
  Label(rt->gameObject(), "Text", {0.5f, 0.5f}, {0, 1 * scale}, {112 * scale, 30 * scale}, "TEST AD", "titan",
        static_cast<int>(std::lround(19 * scale)), kBadgeText);
  return rt->gameObject();
}

GameObject* Clickable(GameObject* g, std::function<void()> onClick) {
  auto* b = g->AddComponent<engine::Button>();
  b->onClick.AddListener(std::move(onClick));
  return g;
}

// The safe area in canvas units: x, y of the lower-left corner, width, height.
engine::Rect SafeCanvasRect() {
  const engine::Rect px = engine::Screen::safeArea();
  // Screen pixels per canvas unit: at a factor of 3, an inset of 90 pixels becomes 30 units.
  const float k = engine::Canvas::ScaleFactor();
  return {px.x / k, px.y / k, px.width / k, px.height / k};
}

const char* FormatTitle(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::Banner: return "Banner";
    case AdFormat::Mrec: return "MREC";
  }
  return "";
}

nlohmann::json RectOf(const GameObject* g) {
  float r[4];
  // A missing object, or one without a screen rectangle, becomes JSON null.
  if (!g || !engine::Automation::ScreenRect(g, r)) return nullptr;
  return {r[0], r[1], r[2], r[3]};
}

}  // namespace

StandInAdLayer* StandInAdLayer::Create() {
  GameObject* root = engine::Canvas::Create(kObjectName, kSortingOrder);
  // Keeps the layer through scene changes, so an open advert or a visible banner survives them.
  root->DontDestroyOnLoad();
  auto* layer = root->AddComponent<StandInAdLayer>();
  latest_ = layer;
  return layer;
}

void StandInAdLayer::OnDestroy() {
  // Destroying an older layer must not make Show forget a newer one.
  if (latest_ == this) latest_ = nullptr;
}

// Called once, by the first OpenFullScreen. Texts that depend on the advert stay empty here and
// are filled in by OpenFullScreen and RefreshCountdown.
void StandInAdLayer::BuildFullScreen() {
  // Kept last among the layer's children, so it covers the banner and the MREC too.
  RectTransform* root = Stretch("FullScreen", gameObject());
  fullScreen_ = root->gameObject();
  Paint(fullScreen_, kBackdrop, "", true);  // opaque, and every touch stops here

  RectTransform* safe = Stretch("Safe", fullScreen_);
  safe_ = safe->gameObject();

  RectTransform* art = Element("Creative", safe_, {0.5f, 0.5f}, {0, 105}, {320, 320});
  creative_ = Paint(art->gameObject(), Color::white(), "ads/test_card", true);
  creative_->preserveAspect = true;
  // The callback is looked up at the moment of the tap, so the owner may set or change it after
  // the tree is built.
  Clickable(art->gameObject(), [this] {
    if (onFullScreenClick) onFullScreenClick();
  });

  // Positions give an element's centre: 56 is half the badge's width of 112, which leaves a margin
  // of 16 to the safe area's left edge.
  Badge(safe_, {0, 1}, {16 + 56, -34}, 1);
  title_ = Label(safe_, "Title", {0.5f, 0.5f}, {0, -95}, {360, 48}, "", "titan", 38, Color::white());
  Label(safe_, "Subtitle", {0.5f, 0.5f}, {0, -136}, {360, 28}, "This is a test advert", "noto", 18, kMuted);
  status_ = Label(safe_, "Status", {0.5f, 0.5f}, {0, -186}, {360, 30}, "", "noto", 20, kAccent);
  footer_ = Label(safe_, "Footer", {0.5f, 0}, {0, 26}, {380, 20}, "", "noto", 12, kMuted);

  RectTransform* track = Element("Progress", safe_, {0.5f, 0}, {0, 62}, {320, 8});
  progress_ = track->gameObject();
  Paint(progress_, Color::Hex(0x3a3f55));
  RectTransform* bar = Stretch("Fill", progress_);
  progressFill_ = Paint(bar->gameObject(), kAccent);
  // fillAmount takes effect on a Filled image, which is how RefreshCountdown moves the bar and the
  // ring.
  progressFill_->type = Image::Type::Filled;
  progressFill_->fillMethod = Image::FillMethod::Horizontal;

  // The countdown ring sits where the close button will appear.
  RectTransform* ring = Element("Countdown", safe_, {1, 1}, {-16 - kCloseSize / 2, -34}, {kCloseSize, kCloseSize});
  ring_ = ring->gameObject();
  Paint(ring_, Color::Hex(0x3a3f55), "ads/ring");
  RectTransform* ringFill = Stretch("Fill", ring_);
  ringFill_ = Paint(ringFill->gameObject(), Color::white(), "ads/ring");
  ringFill_->type = Image::Type::Filled;
  ringFill_->fillMethod = Image::FillMethod::Radial360;
  ringFill_->fillOrigin = 2;
  ringText_ = Label(ring_, "Seconds", {0.5f, 0.5f}, {0, 1}, {kCloseSize, kCloseSize}, "", "titan", 18, Color::white());

  RectTransform* close = Element("Close", safe_, {1, 1}, {-16 - kCloseSize / 2, -34}, {kCloseSize, kCloseSize});
  close_ = close->gameObject();
  Paint(close_, Color::white(), "ads/close", true);
  Clickable(close_, [this] {
    if (onClose) onClose();
  });
  fullScreen_->SetActive(false);
}

// Expresses the safe area as anchor fractions of the canvas. With a height of 800 and a safe area
// from 40 to 760, the anchors are 0.05 and 0.95. It runs on each opening, so it uses the screen as
// it is then.
void StandInAdLayer::FitSafeArea() {
  const engine::Rect s = SafeCanvasRect();
  const float w = engine::Canvas::Width(), h = engine::Canvas::Height();
  RectTransform* rt = safe_->rectTransform();
  rt->anchorMin = {s.x / w, s.y / h};
  rt->anchorMax = {(s.x + s.width) / w, (s.y + s.height) / h};
}

void StandInAdLayer::OpenFullScreen(const FullScreenAd& ad) {
  if (!fullScreen_) BuildFullScreen();
  ad_ = ad;
  open_ = true;
  // A countdown of zero or less starts out finished, so the close button is there from the
  // beginning.
  done_ = ad.countdown <= 0;
  left_ = done_ ? 0 : ad.countdown;
  // No real count is -1, so RefreshCountdown writes the texts even if the previous advert ended on
  // the same number.
  shownSeconds_ = -1;
  const bool rewarded = ad.format == AdFormat::Rewarded;
  title_->text = FormatTitle(ad.format);
  creative_->sprite = rewarded ? "ads/test_video" : "ads/test_card";
  footer_->text = "Unit " + ad.adUnitId + (ad.placement.empty() ? "" : " \xc2\xb7 " + ad.placement) + " \xc2\xb7 " + ad.networkName;
  progress_->SetActive(rewarded);
  FitSafeArea();
  // Always the front-most child of the layer.
  fullScreen_->SetAsLastSibling();
  fullScreen_->SetActive(true);
  RefreshCountdown();
}

void StandInAdLayer::CloseFullScreen() {
  open_ = false;
  // The tree does not exist until the first advert has been opened.
  if (fullScreen_) fullScreen_->SetActive(false);
}

void StandInAdLayer::RefreshCountdown() {
  const bool rewarded = ad_.format == AdFormat::Rewarded;
  // Stands in as divisor when there is no countdown, which avoids a division by zero.
  const float total = ad_.countdown > 0 ? ad_.countdown : 1;
  // With a countdown of 5 and 2 seconds left, played is 0.6: the bar is 60 percent full and the
  // ring has 40 percent to go.
  const float played = done_ ? 1.f : 1.f - left_ / total;
  // A rewarded video can be left at any time (and earns nothing then); an interstitial only
  // once its countdown is over.
  close_->SetActive(rewarded || done_);
  // The exact opposite of the close button's condition, so one of the two shows at their common
  // place.
  ring_->SetActive(!rewarded && !done_);
  ringFill_->fillAmount = 1.f - played;
  progressFill_->fillAmount = played;
  // Whole seconds left, rounded up; the small allowance keeps summed frame steps from showing
  // one second too many.
  const int seconds = done_ ? 0 : std::max(1, static_cast<int>(std::ceil(left_ - 1e-3f)));
  // The bars above move each frame, while the texts are rebuilt only when the whole second
  // changes.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  ringText_->text = std::to_string(seconds);
  if (rewarded) status_->text = done_ ? "Reward earned \xc2\xb7 tap \xc3\x97 to close" : "Reward in " + std::to_string(seconds) + " s";
  else status_->text = done_ ? "Tap \xc3\x97 to close" : "You can close it in " + std::to_string(seconds) + " s";
}

void StandInAdLayer::Update() {
  if (!open_ || done_) return;
  // Unscaled time, because the game's time scale is zero while the advert is open.
  left_ -= engine::Time::unscaledDeltaTime;
  if (left_ <= 0) {
    left_ = 0;
    done_ = true;
  }
  RefreshCountdown();
  // Raised once per advert, since the next Update returns at done_. It comes last, when the
  // display already shows the finished state.
  if (done_ && onCountdownEnd) onCountdownEnd();
}

// Returns the object for an ad unit and builds it on first use. The labels and the choice of image
// come from that first call; ShowView updates position, size and colour each time.
GameObject* StandInAdLayer::ViewObject(const ViewAd& ad) {
  View& v = views_[ad.adUnitId];
  const bool mrec = ad.format == AdFormat::Mrec;
  if (!v.object) {
    RectTransform* rt = Element(std::string(mrec ? "Mrec:" : "Banner:") + ad.adUnitId, gameObject(), {0, 0}, {}, {});
    v.object = rt->gameObject();
    Paint(v.object, ad.background, "", true);  // the view's rectangle takes its touches
    RectTransform* art = Element("Creative", v.object, {0.5f, 0.5f}, {}, {ad.width, ad.height});
    Paint(art->gameObject(), Color::white(), mrec ? "ads/test_mrec" : "ads/test_banner", true);
    // The click handler outlives this call, so it keeps its own copy of the unit name.
    const std::string unit = ad.adUnitId;
    Clickable(art->gameObject(), [this, unit] {
      if (onViewClick) onViewClick(unit);
    });
    const std::string size = std::to_string(static_cast<int>(ad.width)) + " \xc3\x97 " + std::to_string(static_cast<int>(ad.height));
    if (mrec) {
      Badge(art->gameObject(), {0, 1}, {12 + 40, -20}, 0.72f);
      Label(art->gameObject(), "Label", {0.5f, 0.5f}, {0, 6}, {280, 36}, "Test advert", "titan", 30, Color::white());
      Label(art->gameObject(), "Size", {0.5f, 0.5f}, {0, -26}, {280, 22}, "MREC " + size, "noto", 16, kMuted);
    } else {
      // The banner layout is drawn for a height of 50 and scaled from there: a height of 90 gives
      // 1.8, and a label font of 34.2, rounded to 34.
      const float s = ad.height / 50.f;
      Badge(art->gameObject(), {0, 0.5f}, {8 * s + 40 * s, 0}, 0.72f * s);
      Label(art->gameObject(), "Label", {0.5f, 0.5f}, {44 * s, 8 * s}, {200 * s, 22 * s}, "Test advert", "titan",
            static_cast<int>(std::lround(19 * s)), Color::white());
      Label(art->gameObject(), "Size", {0.5f, 0.5f}, {44 * s, -11 * s}, {200 * s, 16 * s}, "Banner " + size, "noto",
            static_cast<int>(std::lround(11 * s)), kMuted);
    }
  }
  // Views stay below a full-screen advert.
  if (fullScreen_) fullScreen_->SetAsLastSibling();
  return v.object;
}

void StandInAdLayer::ShowView(const ViewAd& ad) {
  GameObject* g = ViewObject(ad);
  View& v = views_[ad.adUnitId];
  // Kept so that Describe can report what was last drawn.
  v.ad = ad;
  v.shown = true;
  const bool mrec = ad.format == AdFormat::Mrec;
  const engine::Rect s = SafeCanvasRect();
  // A banner spans the width, as an adaptive banner does; an MREC is its own size.
  const float w = mrec ? ad.width : engine::Canvas::Width(), h = ad.height;
  const int p = static_cast<int>(ad.position);
  // Splits the position number into column and row, relying on the order listed in
  // AdViewPositionName. The middle row starts with Centered, so 3, 4 and 5 map to columns 1, 0 and
  // 2. Position 7, BottomCenter, gives column 7 - 6 = 1 and row 2.
  const int column = p == 3 ? 1 : (p <= 2 ? p : (p <= 5 ? (p == 4 ? 0 : 2) : p - 6));
  const int row = p <= 2 ? 0 : (p <= 5 ? 1 : 2);  // 0 top, 1 centre, 2 bottom
  // x and y are the view's centre, measured from the canvas's lower-left corner. They start in the
  // middle of the safe area, and the lines below move them to an edge where the position asks for
  // it.
  float x = s.x + s.width / 2, y = s.y + s.height / 2;
  if (mrec && column == 0) x = s.x + w / 2;
  if (mrec && column == 2) x = s.x + s.width - w / 2;
  // A banner is as wide as the canvas, so it is centred on that rather than on the safe area; its
  // height still respects the safe area.
  if (!mrec) x = engine::Canvas::Width() / 2;
  if (row == 0) y = s.y + s.height - h / 2;
  // With a safe area starting at 34 and a height of 50, the centre lies at 59 and the lower edge
  // at 34.
  if (row == 2) y = s.y + h / 2;
  RectTransform* rt = g->rectTransform();
  rt->anchoredPosition = {x, y};
  rt->sizeDelta = {w, h};
  g->GetComponent<Image>()->color = mrec ? Color::clear() : ad.background;
  GameObject* creative = g->Find("Creative");
  RectTransform* art = creative->rectTransform();
  // The offset below is from the strip's centre. With a canvas of 400 and a creative of 320, the
  // left column gives (320 - 400) / 2 = -40, which puts the creative's left edge on the strip's.
  art->sizeDelta = {ad.width, ad.height};
  // A banner's creative keeps to its side of the strip.
  art->anchoredPosition = {mrec || column == 1 ? 0 : (column == 0 ? (ad.width - w) / 2 : (w - ad.width) / 2), 0};
  // Without a loaded advert the background strip remains, and there is no creative to tap.
  creative->SetActive(ad.loaded);
  g->SetActive(true);
}

void StandInAdLayer::HideView(const std::string& adUnitId) {
  const auto it = views_.find(adUnitId);
  if (it == views_.end()) return;
  it->second.shown = false;
  // The object is kept inactive for the next ShowView instead of being destroyed.
  if (it->second.object) it->second.object->SetActive(false);
}

bool StandInAdLayer::ViewShown(const std::string& adUnitId) const {
  const auto it = views_.find(adUnitId);
  return it != views_.end() && it->second.shown;
}

void StandInAdLayer::Describe(nlohmann::json& out) const {
  out = nlohmann::json::object();
  if (open_) {
    out["fullScreen"] = {{"format", AdFormatName(ad_.format)},
                         {"adUnitId", ad_.adUnitId},
                         {"placement", ad_.placement},
                         {"countdown", ad_.countdown},
                         {"secondsLeft", left_},
                         {"countdownDone", done_},
                         {"closeVisible", close_->activeSelf()},
                         {"closeButton", close_->activeSelf() ? RectOf(close_) : nlohmann::json(nullptr)}};
  } else {
    out["fullScreen"] = nullptr;
  }
  nlohmann::json views = nlohmann::json::array();
  for (const auto& [unit, v] : views_) {
    // Hidden views are left out. A shown one has an object, because ShowView builds it before
    // setting the flag.
    if (!v.shown) continue;
    views.push_back({{"format", AdFormatName(v.ad.format)},
                     {"adUnitId", unit},
                     {"position", AdViewPositionName(v.ad.position)},
                     {"loaded", v.ad.loaded},
                     {"rect", RectOf(v.object)},
                     {"creative", v.ad.loaded ? RectOf(v.object->Find("Creative")) : nlohmann::json(nullptr)}});
  }
  out["views"] = views;
  out["timeScale"] = engine::Time::timeScale;
}

void StandInAdLayer::Show(nlohmann::json& out) {
  if (latest_) {
    latest_->Describe(out);
    return;
  }
  // With no layer alive the same keys are written, so a reader needs no special case.
  out = {{"fullScreen", nullptr}, {"views", nlohmann::json::array()}, {"timeScale", engine::Time::timeScale}};
}

void StandInAdLayer::Inspect(engine::Fields& f) const {
  f.Add("fullScreenOpen", open_);
  f.Add("format", open_ ? AdFormatName(ad_.format) : "");
  f.Add("secondsLeft", left_);
  f.Add("countdownDone", done_);
  // Counts hidden views as well, unlike the list in Describe.
  f.Add("views", static_cast<int>(views_.size()));
}

}  // namespace platform
