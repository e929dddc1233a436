/*
 * Builds the update prompt in code, arranges it for one version entry and reports its state as
 * JSON. Create makes the parts of both layouts in one card and hands the labels to a localizer;
 * Setup then has the texts written, shows the parts of one layout and wires the buttons. Opening
 * and closing run through WindowImpl, and the two hooks here switch the backdrop along with it.
 * The static latest_ points at the window created last; Show reads it, so a window clears it when
 * destroyed.
 */
#include "services/windows/VorneUpdateInfoWindow.h"

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Automation.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Authoring.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/windows/UpdateWindowLocalizator.h"

namespace vorne {
namespace {

using engine::ui::Centred;
using engine::ui::Stretch;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

// The game's palette: a violet card with a white rim, a green call to action, a white pill.
constexpr Color kBackdrop{0.02f, 0.01f, 0.08f, 0.78f};
constexpr Color kMessage = Color::Hex(0xeeecff);
constexpr Color kLaterText = Color::Hex(0x3b3680);
constexpr Color kTextShadow{0.04f, 0.02f, 0.2f, 0.5f};
constexpr Color kStoreShadow{0.05f, 0.3f, 0.1f, 0.6f};

Text* Label(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const char* font, int fontSize,
            Color color, bool wrap, Color shadow) {
  GameObject* g = Centred(name, parent, pos, size)->gameObject();
  auto* t = g->AddComponent<Text>();
  t->font = font;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  // Without wrapping the text stays on one line and may run past its rectangle.
  t->horizontalOverflow = wrap ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
  // Text takes no touches, so a tap on a button's label reaches the pill behind it.
  t->raycastTarget = false;
  // A shadow colour with zero alpha means no Shadow component at all.
  if (shadow.a > 0) {
    auto* s = g->AddComponent<engine::Shadow>();
    s->effectColor = shadow;
    s->effectDistance = {0, -5};
  }
  return t;
}

// The label goes out through `label` and is the button's child 0, which Describe counts on to read
// its text. For a 680 by 170 pill the label is 590 by 105.4, set 6.8 units above the middle, with
// 45 units free on each side.
engine::Button* PillButton(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos, Vector2 size,
                           Text** label, Color textColor, Color shadow, int fontSize) {
  GameObject* g = Centred(name, parent, pos, size)->gameObject();
  auto* img = g->AddComponent<Image>();
  img->sprite = sprite;
  auto* b = g->AddComponent<engine::Button>();
  b->targetGraphic = img;
  // The pill's lower edge is its shade: the label sits a little above the middle.
  *label = Label("Text", g, {0, size.y * 0.04f}, {size.x - 90, size.y * 0.62f}, "titan", fontSize, textColor, false, shadow);
  return b;
}

// The four numbers ScreenRect gives, as a JSON array; JSON null when the object is missing, hidden
// by itself or a parent, or has no screen rectangle.
nlohmann::json RectOf(const GameObject* g) {
  float r[4];
  if (!g || !g->activeInHierarchy() || !engine::Automation::ScreenRect(g, r)) return nullptr;
  return {r[0], r[1], r[2], r[3]};
}

// A value outside the three enumerators reads as "Unknown".
const char* LayoutName(ForceUpdateType t) {
  switch (t) {
    case ForceUpdateType::None: return "None";
    case ForceUpdateType::ForceUpdate: return "ForceUpdate";
    case ForceUpdateType::OptionalUpdate: return "OptionalUpdate";
  }
  return "Unknown";
}

}  // namespace

// The group goes on the root and the scaler on Content; Init finds both because it searches from
// the root, which carries the window component. The parts of both layouts are active on return,
// until Setup hides one layout's.
VorneUpdateInfoWindow* VorneUpdateInfoWindow::Create() {
  GameObject* root = engine::Canvas::Create(kObjectName, kSortingOrder);
  root->AddComponent<engine::CanvasGroup>();
  GameObject* content = Stretch("Content", root)->gameObject();
  content->AddComponent<engine::CanvasScaler>();
  auto* w = root->AddComponent<VorneUpdateInfoWindow>();

  // Everything below is in reference units (1080 wide).
  auto* bg = Stretch("Backdrop", content)->gameObject()->AddComponent<Image>();
  bg->color = kBackdrop;
  bg->raycastTarget = true;  // the game below takes no touch while the window is up
  w->_bg = bg->gameObject();

  auto* panel = Centred("Panel", content, {0, -40}, {920, 1160})->gameObject()->AddComponent<Image>();
  panel->sprite = "vorne/update_card";
  panel->raycastTarget = true;
  w->_updatePanel = panel->gameObject();
  GameObject* p = w->_updatePanel;

  // The card ends 580 units above its centre and the badge reaches 560 + 125 = 685, so it
  // overhangs the top edge by 105.
  auto* badge = Centred("Badge", p, {0, 560}, {250, 250})->gameObject()->AddComponent<Image>();
  badge->sprite = "vorne/update_badge";
  badge->raycastTarget = false;

  w->_tittle = Label("Title", p, {0, 330}, {820, 140}, "titan", 80, Color::white(), true, kTextShadow);
  // Both messages share one rectangle, so they must not be shown together; Setup picks one.
  w->_forceUpdateMessage = Label("ForceMessage", p, {0, 70}, {800, 340}, "noto", 54, kMessage, true, {});
  w->_optionalUpdateMessage = Label("OptionalMessage", p, {0, 70}, {800, 340}, "noto", 54, kMessage, true, {});

  Text* storeOptional = nullptr;
  Text* storeForce = nullptr;
  Text* later = nullptr;
  // The optional store button spans -320 to -150 and the later button -490 to -360, leaving 40
  // units between them. The compulsory store button has no neighbour below and sits at -300.
  w->_gotoStoreButtonOptionnal = PillButton("StoreButtonOptional", p, "vorne/update_store", {0, -235}, {680, 170}, &storeOptional,
                                            Color::white(), kStoreShadow, 62);
  w->_laterButton = PillButton("LaterButton", p, "vorne/update_later", {0, -425}, {540, 130}, &later, kLaterText, {}, 54);
  w->_gotoStoreButtonForce =
      PillButton("StoreButtonForce", p, "vorne/update_store", {0, -300}, {680, 170}, &storeForce, Color::white(), kStoreShadow, 62);

  auto* loc = root->AddComponent<UpdateWindowLocalizator>();
  // A missing table is logged but does not stop the build: the window still comes up, with an
  // empty table in its localizer.
  loc->_localizationFile = engine::Assets::ReadText(kTableAsset).value_or("");
  if (loc->_localizationFile.empty()) engine::Debug::LogError(std::string("Update window: no text table at ") + kTableAsset);
  loc->_tittleText = w->_tittle;
  loc->_forceUpdateMessage = w->_forceUpdateMessage;
  loc->_optionalUpdateMessage = w->_optionalUpdateMessage;
  loc->_gotoStoreButtonOptionnalText = storeOptional;
  loc->_gotoStoreButtonForceText = storeForce;
  loc->_laterButtonText = later;
  w->_localizator = loc;
  // A newer window takes this place even while an older one still exists.
  latest_ = w;
  return w;
}

// Chooses between the two layouts by switching objects on and off. With a type that is neither,
// the parts stay as they were, but the texts, link and listeners are still set.
void VorneUpdateInfoWindow::Setup(const AppVersionInfo& updateInfo, const std::string& storeLink) {
  if (_localizator) _localizator->LocalizeWindow();
  layout_ = updateInfo.ForceUpdateType;
  storeLink_ = storeLink;
  // Takes labels and buttons alike and skips a null part.
  auto show = [](auto* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
  };
  if (layout_ == ForceUpdateType::OptionalUpdate) {
    if (_updatePanel) _updatePanel->SetActive(true);
    show(_optionalUpdateMessage, true);
    show(_gotoStoreButtonOptionnal, true);
    show(_laterButton, true);
    show(_forceUpdateMessage, false);
    show(_gotoStoreButtonForce, false);
  } else if (layout_ == ForceUpdateType::ForceUpdate) {
    show(_forceUpdateMessage, true);
    show(_gotoStoreButtonForce, true);
    show(_optionalUpdateMessage, false);
    show(_gotoStoreButtonOptionnal, false);
    show(_laterButton, false);
  }
  if ((layout_ == ForceUpdateType::OptionalUpdate || layout_ == ForceUpdateType::ForceUpdate) && _bg) _bg->SetActive(true);

  // The listeners hold a Ref and test it, so a tap after the window is gone does nothing.
  // Listeners add up, which is why Setup runs once: after two calls one tap would open the store
  // page twice.
  const engine::Ref<VorneUpdateInfoWindow> self(this);
  if (_laterButton)
    _laterButton->onClick.AddListener([self] {
      if (self) self->Close();
    });
  // Both store buttons get the same action, whichever layout shows; the link is read from the
  // window at the tap.
  for (engine::Button* store : {_gotoStoreButtonOptionnal, _gotoStoreButtonForce}) {
    if (!store) continue;
    store->onClick.AddListener([self] {
      if (self) self->OpenStore();
    });
  }
}

// The window is not closed here, so a player who returns from the store still finds the prompt.
void VorneUpdateInfoWindow::OpenStore() const {
  engine::Debug::Log("ForceUpdate Opening the store page => " + storeLink_);
  engine::Application::OpenURL(storeLink_);
}

// The base call comes first and already announces Opened, so observers run before the backdrop is
// switched on here. Reopening needs this line, since CloseInternal switched the backdrop off.
void VorneUpdateInfoWindow::OpenInternal(bool isInteractable) {
  WindowImpl::OpenInternal(isInteractable);
  if (_bg) _bg->SetActive(true);
}

void VorneUpdateInfoWindow::CloseInternal() {
  WindowImpl::CloseInternal();
  if (_bg) _bg->SetActive(false);
}

// The check matters when a newer window exists: destroying the older one must not make the driver
// lose the newer.
void VorneUpdateInfoWindow::OnDestroy() {
  if (latest_ == this) latest_ = nullptr;
}

void VorneUpdateInfoWindow::Inspect(engine::Fields& f) const {
  WindowImpl::Inspect(f);
  f.Add("layout", LayoutName(layout_));
  f.Add("storeLink", storeLink_);
}

// Every pointer to a part needs its line here, or it would keep pointing at the old object after a
// remap. The layout and the link are plain values and need none.
void VorneUpdateInfoWindow::RemapReferences(const RefMap& map) {
  WindowImpl::RemapReferences(map);
  _updatePanel = map.Map(_updatePanel);
  _bg = map.Map(_bg);
  _tittle = map.MapAs(_tittle);
  _forceUpdateMessage = map.MapAs(_forceUpdateMessage);
  _optionalUpdateMessage = map.MapAs(_optionalUpdateMessage);
  _gotoStoreButtonOptionnal = map.MapAs(_gotoStoreButtonOptionnal);
  _gotoStoreButtonForce = map.MapAs(_gotoStoreButtonForce);
  _laterButton = map.MapAs(_laterButton);
  _localizator = map.MapAs(_localizator);
}

// A null window gives JSON null. Hidden parts read as null too, so the compulsory layout reports
// no later button. Closing disables the canvas but leaves the panel's objects active, so texts can
// still appear for a closed window: check "open" first.
void VorneUpdateInfoWindow::Describe(const VorneUpdateInfoWindow* w, nlohmann::json& out) {
  if (!w) {
    out = nullptr;
    return;
  }
  auto text = [](const Text* t) -> nlohmann::json {
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    return Text::StripRichText(t->text);
  };
  // The text is null when child 0 is missing or carries no Text, while the rectangle is still
  // reported.
  auto button = [](const engine::Button* b) -> nlohmann::json {
    if (!b || !b->gameObject()->activeInHierarchy()) return nullptr;
    const GameObject* label = b->gameObject()->GetChild(0);
    const Text* t = label ? label->GetComponent<Text>() : nullptr;
    return {{"rect", RectOf(b->gameObject())}, {"text", t ? nlohmann::json(Text::StripRichText(t->text)) : nlohmann::json(nullptr)}};
  };
  // Opening counts as open, Closing does not.
  const bool open = w->VisibilityStatus() == WindowVisibilityStatus::Opened || w->VisibilityStatus() == WindowVisibilityStatus::Opening;
  // Message and store button follow the layout; any layout but ForceUpdate reads the optional
  // parts.
  out = {{"status", WindowVisibilityStatusName(w->VisibilityStatus())},
         {"open", open},
         {"layout", LayoutName(w->layout_)},
         {"storeLink", w->storeLink_},
         {"languageColumn", w->_localizator ? w->_localizator->languageColumn() : -1},
         {"backdrop", w->_bg && w->_bg->activeInHierarchy()},
         {"title", text(w->_tittle)},
         {"message", text(w->layout_ == ForceUpdateType::ForceUpdate ? w->_forceUpdateMessage : w->_optionalUpdateMessage)},
         {"storeButton", button(w->layout_ == ForceUpdateType::ForceUpdate ? w->_gotoStoreButtonForce : w->_gotoStoreButtonOptionnal)},
         {"laterButton", button(w->_laterButton)}};
}

void VorneUpdateInfoWindow::Show(nlohmann::json& out) { Describe(latest_, out); }

}  // namespace vorne
