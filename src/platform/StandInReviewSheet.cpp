#include "platform/StandInReviewSheet.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Automation.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Utf8.h"
#include "engine/ui/Authoring.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace platform {
namespace {

using engine::ui::Element;
using engine::ui::Paint;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

// A store's own colours, not the game's: the sheet belongs to the phone.
constexpr Color kInk = Color::Hex(0x202124);
constexpr Color kGrey = Color::Hex(0x5f6368);
constexpr Color kHandle = Color::Hex(0xdadce0);
constexpr Color kBlue = Color::Hex(0x1a73e8);
constexpr float kContentHeight = 262;  // the card above the bottom inset, canvas units
constexpr float kStarSize = 44, kStarPitch = 56;
constexpr float kCardWidth = 400;         // the canvas's width
constexpr float kPhoneShape = 16.f / 9;  // height over width of the shape the card is authored for

Text* Label(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleLeft) {
  RectTransform* rt = Element(name, parent, anchor, pos, size);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->font = "noto";
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->raycastTarget = false;
  return t;
}

engine::Button* Clickable(GameObject* g, std::function<void()> onClick) {
  auto* b = g->AddComponent<engine::Button>();
  b->onClick.AddListener(std::move(onClick));
  return b;
}

nlohmann::json RectOf(const GameObject* g) {
  float r[4];
  if (!g || !engine::Automation::ScreenRect(g, r)) return nullptr;
  return {r[0], r[1], r[2], r[3]};
}

// The first character of a name, for the stand-in icon.
std::string Initial(const std::string& name) {
  if (name.empty()) return "?";
  return name.substr(0, engine::utf8::Next(name, 0).length);
}

}  // namespace

StandInReviewSheet* StandInReviewSheet::Create() {
  GameObject* root = engine::Canvas::Create(kObjectName, kSortingOrder);
  root->DontDestroyOnLoad();
  auto* sheet = root->AddComponent<StandInReviewSheet>();
  latest_ = sheet;
  return sheet;
}

void StandInReviewSheet::OnDestroy() {
  if (latest_ == this) latest_ = nullptr;
}

void StandInReviewSheet::Build() {
  RectTransform* root = Element("Sheet", gameObject(), {0, 0}, {}, {});
  root->anchorMax = {1, 1};
  sheet_ = root->gameObject();
  // The dimmed game behind: every touch stops here, and a tap dismisses, as outside a
  // phone's bottom sheet.
  Paint(sheet_, Color{0, 0, 0, 0.5f}, "", true);
  Clickable(sheet_, [this] { Dismiss(); })->pressedColor = Color::white();

  RectTransform* card = Element("Card", sheet_, {0.5f, 0}, {}, {});
  card->pivot = {0.5f, 0};
  card_ = card->gameObject();
  Paint(card_, Color::white(), "store/sheet", true);  // a tap on the card is no dismissal

  // The content hangs from the card's top edge; the card grows down over the bottom inset.
  RectTransform* content = Element("Content", card_, {0.5f, 1}, {0, 0}, {kCardWidth, kContentHeight});
  content->pivot = {0.5f, 1};
  content_ = content;
  GameObject* c = content->gameObject();

  Paint(Element("Handle", c, {0.5f, 1}, {0, -12}, {36, 4})->gameObject(), kHandle);

  GameObject* icon = Element("Icon", c, {0, 1}, {24 + 26, -30 - 26}, {52, 52})->gameObject();
  Paint(icon, Color::white(), "store/icon");
  initial_ = Label(icon, "Initial", {0.5f, 0.5f}, {0, 1}, {52, 52}, "", 26, Color::white(), TextAnchor::MiddleCenter);
  appName_ = Label(c, "AppName", {0, 1}, {88 + 140, -44}, {280, 24}, "", 17, kInk);
  Label(c, "Title", {0, 1}, {88 + 140, -68}, {280, 20}, "Rate this app", 13, kGrey);
  prompt_ = Label(c, "Prompt", {0.5f, 1}, {0, -110}, {352, 20}, "", 13, kGrey, TextAnchor::MiddleCenter);

  for (int i = 0; i < kStars; ++i) {
    const float x = (static_cast<float>(i) - (kStars - 1) / 2.f) * kStarPitch;
    GameObject* star = Element("Star" + std::to_string(i + 1), c, {0.5f, 1}, {x, -152}, {kStarSize, kStarSize})->gameObject();
    starImages_.push_back(Paint(star, Color::white(), "store/star_empty", true));
    Clickable(star, [this, i] { Choose(i + 1); });
    stars_.push_back(star);
  }

  submit_ = Element("Submit", c, {1, 1}, {-24 - 48, -210}, {96, 36})->gameObject();
  submitFace_ = Paint(submit_, Color::white(), "store/button", true);
  submitButton_ = Clickable(submit_, [this] { Submit(); });
  submitLabel_ = Label(submit_, "Text", {0.5f, 0.5f}, {0, 1}, {96, 36}, "Submit", 14, Color::white(), TextAnchor::MiddleCenter);

  notNow_ = Element("NotNow", c, {1, 1}, {-24 - 96 - 12 - 48, -210}, {96, 36})->gameObject();
  Paint(notNow_, Color::clear(), "", true);
  Clickable(notNow_, [this] { Dismiss(); });
  Label(notNow_, "Text", {0.5f, 0.5f}, {0, 1}, {96, 36}, "Not now", 14, kBlue, TextAnchor::MiddleCenter);

  Label(c, "Footer", {0.5f, 1}, {0, -246}, {352, 16}, "Test store \xc2\xb7 the answer stays on this device", 10, kGrey,
        TextAnchor::MiddleCenter);
  sheet_->SetActive(false);
}

void StandInReviewSheet::FitScreen() {
  // Authored for a phone held upright; on a wider screen (a tablet) the card shrinks as the
  // screen's height allows and stands centred, narrower than the screen, as a store's does.
  const float tall = engine::Canvas::Height() / engine::Canvas::Width();
  const float k = std::min(1.f, tall / kPhoneShape);
  const engine::Rect s = engine::Screen::safeArea();
  const float bottomInset = s.y / engine::Canvas::ScaleFactor();
  card_->rectTransform()->sizeDelta = {kCardWidth * k, kContentHeight * k + bottomInset};
  content_->localScale = {k, k, 1};
}

void StandInReviewSheet::Open(const std::string& appName) {
  if (!sheet_) Build();
  open_ = true;
  rating_ = 0;
  appName_->text = appName;
  initial_->text = Initial(appName);
  FitScreen();
  sheet_->SetActive(true);
  Refresh();
}

void StandInReviewSheet::Refresh() {
  for (int i = 0; i < kStars; ++i) starImages_[static_cast<std::size_t>(i)]->sprite = i < rating_ ? "store/star_full" : "store/star_empty";
  submitButton_->interactable = rating_ > 0;
  // A store greys its send button until there is something to send.
  submitFace_->color = rating_ > 0 ? Color::white() : Color{1, 1, 1, 0.35f};
  submitLabel_->color = Color::white();
  static const char* const kWords[] = {"Tap a star to rate it", "Hated it", "Disliked it", "It's OK", "Liked it", "Loved it"};
  prompt_->text = kWords[rating_];
}

void StandInReviewSheet::Update() {
  // The phone's back key closes a sheet as "Not now" does.
  if (open_ && (engine::Input::TakeKeyDown("Escape") || engine::Input::TakeKeyDown("Back"))) Dismiss();
}

void StandInReviewSheet::Choose(int stars) {
  if (!open_ || stars < 1 || stars > kStars) return;
  rating_ = stars;
  Refresh();
}

void StandInReviewSheet::Submit() {
  if (open_ && rating_ > 0) Answer(rating_);
}

void StandInReviewSheet::Dismiss() {
  if (open_) Answer(0);
}

void StandInReviewSheet::Answer(int stars) {
  open_ = false;
  sheet_->SetActive(false);
  if (onAnswered) onAnswered(stars);
}

void StandInReviewSheet::Describe(nlohmann::json& out) const {
  if (!open_) {
    out = {{"sheet", nullptr}};
    return;
  }
  nlohmann::json stars = nlohmann::json::array();
  for (const GameObject* s : stars_) stars.push_back(RectOf(s));
  out = {{"sheet",
          {{"appName", appName_->text},
           {"rating", rating_},
           {"submitEnabled", rating_ > 0},
           {"card", RectOf(card_)},
           {"stars", stars},
           {"submit", RectOf(submit_)},
           {"notNow", RectOf(notNow_)}}}};
}

void StandInReviewSheet::Show(nlohmann::json& out) {
  if (latest_) latest_->Describe(out);
  else out = {{"sheet", nullptr}};
}

void StandInReviewSheet::Inspect(engine::Fields& f) const {
  f.Add("open", open_);
  f.Add("rating", rating_);
}

}  // namespace platform
