// The service debugger window as the hub's scene authors it, in reference units under its
// scaler: the game's backdrop, a header with the title and the close button, the scrolling
// column of blocks, and the two tool buttons at the bottom, all inside the safe area. The block
// and row templates wait, inactive, beside the column.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Authoring.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/debugger/VorneDebuggerBloc.h"
#include "services/debugger/VorneDebuggerManager.h"
#include "services/debugger/VorneDebuggerSlotInfo.h"
#include "services/debugger/VorneDebuggerStyle.h"

namespace vorne {
namespace {

using engine::ui::Element;
using engine::ui::Paint;
using engine::ui::Stretch;

namespace st = debugger_style;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

// The header and button heights are used twice in Create, for the bars themselves and for the
// insets of the scroll area between them, so the three always meet without a gap.
constexpr float kHeaderHeight = 180;
constexpr float kButtonsHeight = 200;
constexpr float kCloseSize = 128;
constexpr Vector2 kPillSize{470, 137};  // the pill art's own shape, 240 x 70

// Adds a text to `g` that ignores pointer hits, so a press on a caption reaches the button under
// it and a drag begun on a row's text isn't caught by that text.
Text* Label(GameObject* g, const std::string& text, const char* font, int size, Color color, TextAnchor alignment) {
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->font = font;
  t->fontSize = size;
  t->color = color;
  t->alignment = alignment;
  t->raycastTarget = false;
  return t;
}

// Builds a pill centred in its parent's height and `x` units from its middle. The button comes
// back without a listener; Create attaches one once the window exists.
engine::Button* PillButton(const std::string& name, GameObject* parent, float x, const std::string& caption) {
  RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {x, 0}, kPillSize);
  Paint(rt->gameObject(), Color::white(), "menus/btn_pill", true);
  // The caption box is 420 x 107, smaller than the pill by 25 at each side, and sits 6 above the
  // centre.
  RectTransform* text = Element("Text", rt->gameObject(), {0.5f, 0.5f}, {0, 6}, {kPillSize.x - 50, kPillSize.y - 30});
  Label(text->gameObject(), caption, st::kTitleFont, st::kButtonSize, st::kButtonText, TextAnchor::MiddleCenter);
  return rt->gameObject()->AddComponent<engine::Button>();
}

// Builds the row that stands as the pattern for a block's slots. The two texts get no position
// here, because VorneDebuggerSlotInfo::Layout sets their anchors, boxes and alignment, along with
// the row's height; the 100 is only a starting value.
VorneDebuggerSlotInfo* RowTemplate(GameObject* parent) {
  RectTransform* row = Element("SlotTemplate", parent, {0.5f, 1}, {}, {VorneDebuggerBloc::kWidth, 100});
  row->pivot = {0.5f, 1};
  auto* slot = row->gameObject()->AddComponent<VorneDebuggerSlotInfo>();
  RectTransform* divider = Element("Divider", row->gameObject(), {0, 1}, {}, {});
  divider->anchorMax = {1, 1};
  divider->pivot = {0.5f, 1};
  // With the anchors at both ends of the row's top edge, a negative width is an inset: -80 leaves
  // 40 free at each side, in line with the texts.
  divider->sizeDelta = {-2 * st::kRowSide, st::kDividerHeight};
  slot->_divider = Paint(divider->gameObject(), st::kDivider);
  slot->_blocTitle = Label(GameObject::Create("Title", row->gameObject(), true), "", st::kRowFont, st::kLabelSize, st::kLabel,
                           TextAnchor::MiddleLeft);
  slot->_blocInfo = Label(GameObject::Create("Info", row->gameObject(), true), "", st::kRowFont, st::kValueSize, st::kValue,
                          TextAnchor::MiddleRight);
  row->gameObject()->SetActive(false);
  return slot;
}

// Builds the block pattern: a title, a card whose parts follow the card's height, an empty holder
// for rows and the row template. The parts that are needed later are handed over through the
// component's fields, and the whole stays inactive.
VorneDebuggerBloc* BlocTemplate(GameObject* parent) {
  RectTransform* root = Element("BlocTemplate", parent, {0.5f, 1}, {}, {VorneDebuggerBloc::kWidth, 200});
  root->pivot = {0.5f, 1};
  auto* bloc = root->gameObject()->AddComponent<VorneDebuggerBloc>();

  GameObject* title = GameObject::Create("Title", root->gameObject(), true);
  bloc->_tittle = Label(title, "", st::kTitleFont, st::kBlocTitleSize, st::kTitle, TextAnchor::MiddleLeft);
  auto* shadow = title->AddComponent<engine::Shadow>();
  shadow->effectColor = st::kTitleShadow;
  shadow->effectDistance = {0, -4};

  // Rounded ends drawn at their art's exact size, a plain middle between them: the card keeps
  // round corners whatever its height.
  RectTransform* card = Element("Card", root->gameObject(), {0.5f, 1}, {}, {VorneDebuggerBloc::kWidth, 200});
  card->pivot = {0.5f, 1};
  bloc->_card = card;
  const float overlap = 2;  // the middle runs under the ends, so no seam shows between them
  // The middle is inset by 30 at the top and bottom while each end covers 32. At a card height of
  // 200 it is 140 tall and reaches 2 units under either end. It is added before them so that they
  // are drawn over it.
  Paint(Stretch("Middle", card->gameObject(), {0, st::kCapHeight - overlap}, {0, st::kCapHeight - overlap})->gameObject(),
        st::kCard);
  RectTransform* top = Element("Top", card->gameObject(), {0.5f, 1}, {}, {VorneDebuggerBloc::kWidth, st::kCapHeight});
  top->pivot = {0.5f, 1};
  Paint(top->gameObject(), Color::white(), "debugger/card_top");
  // This piece is 44 tall and starts 12 below the card's edge, so its rounded 32 lie inside the
  // card and the shadow hangs outside. The card's own height therefore doesn't include the shadow.
  RectTransform* bottom = Element("Bottom", card->gameObject(), {0.5f, 0}, {0, -st::kShadowHeight},
                                  {VorneDebuggerBloc::kWidth, st::kCapHeight + st::kShadowHeight});
  bottom->pivot = {0.5f, 0};
  Paint(bottom->gameObject(), Color::white(), "debugger/card_bottom");
  RectTransform* rows = Element("Rows", card->gameObject(), {0.5f, 1}, {}, {VorneDebuggerBloc::kWidth, 0});
  rows->pivot = {0.5f, 1};
  bloc->_rows = rows;

  // The row template hangs under the block's root and not under Rows, which keeps it apart from
  // the rows to be shown.
  bloc->_slotTemplate = RowTemplate(root->gameObject());
  root->gameObject()->SetActive(false);
  return bloc;
}

}  // namespace

// Builds the whole hierarchy first and adds the manager last, when the parts it refers to exist.
// The listeners come after that, since they need the window. The returned window is still hidden.
VorneDebuggerManager* VorneDebuggerManager::Create() {
  GameObject* root = engine::Canvas::Create(kObjectName, kSortingOrder);
  // Authored hidden: only Init and Open show it, so a window never initialised stays unseen.
  root->GetComponent<engine::Canvas>()->enabled = false;
  auto* group = root->AddComponent<engine::CanvasGroup>();
  group->enabled = false;

  GameObject* content = Stretch("Content", root)->gameObject();
  content->AddComponent<engine::CanvasScaler>();
  Paint(Stretch("Backdrop", content)->gameObject(), Color::white(), "menus/bg", true);
  RectTransform* safe = Stretch("SafeArea", content);

  RectTransform* header = Element("Header", safe->gameObject(), {0.5f, 1}, {}, {0, kHeaderHeight});
  // The anchors now span the safe area's width, so the width of 0 given above means exactly as
  // wide as the parent. The button bar below is made the same way.
  header->anchorMin = {0, 1};
  header->anchorMax = {1, 1};
  header->pivot = {0.5f, 1};
  // The close button covers the strip from 30 to 158 units off the right edge. An inset of 188
  // clears it by 30, and the same inset at the left keeps the title centred on the screen.
  GameObject* title = Stretch("Title", header->gameObject(), {kCloseSize + 60, 0}, {kCloseSize + 60, 0})->gameObject();
  Label(title, "VorneSdk Debugger", st::kTitleFont, st::kHeaderSize, st::kTitle, TextAnchor::MiddleCenter);
  auto* titleShadow = title->AddComponent<engine::Shadow>();
  titleShadow->effectColor = st::kTitleShadow;
  titleShadow->effectDistance = {0, -5};
  RectTransform* close = Element("Close", header->gameObject(), {1, 0.5f}, {-(kCloseSize / 2 + 30), 0}, {kCloseSize, kCloseSize});
  Paint(close->gameObject(), Color::white(), "menus/btn_close", true);

  // The first pair insets the left and bottom, the second the right and top: a safe area 1920 tall
  // leaves 1540 for scrolling.
  RectTransform* scroll = Stretch("Scroll", safe->gameObject(), {0, kButtonsHeight}, {0, kHeaderHeight});
  // Clear, but there to catch drags between the blocks.
  Paint(scroll->gameObject(), Color{1, 1, 1, 0}, "", true);
  scroll->gameObject()->AddComponent<engine::RectMask>();
  auto* scrollRect = scroll->gameObject()->AddComponent<engine::ScrollRect>();
  RectTransform* column = Element("Column", scroll->gameObject(), {0.5f, 1}, {}, {VorneDebuggerBloc::kWidth, 0});
  // Pinned by its top edge, the column grows downwards when its height changes, and its first
  // block stays at the top.
  column->pivot = {0.5f, 1};
  scrollRect->content = column;
  scrollRect->horizontal = false;
  scrollRect->vertical = true;
  scrollRect->movementType = engine::ScrollRect::MovementType::Elastic;

  RectTransform* buttons = Element("Buttons", safe->gameObject(), {0.5f, 0}, {}, {0, kButtonsHeight});
  buttons->anchorMin = {0, 0};
  buttons->anchorMax = {1, 0};
  buttons->pivot = {0.5f, 0};
  // Half a pill is 235, so centres at -255 and 255 leave 40 between the two, and the pair takes
  // 980 units in all.
  const float half = kPillSize.x / 2 + 20;
  engine::Button* mediation = PillButton("MediationDebugger", buttons->gameObject(), -half, "Mediation Debugger");
  engine::Button* adTest = PillButton("AdTestScene", buttons->gameObject(), half, "Ad Test Scene");

  VorneDebuggerBloc* blocTemplate = BlocTemplate(content);

  auto* window = root->AddComponent<VorneDebuggerManager>();
  window->_blocTemplate = blocTemplate;
  window->_scrollParent = column;
  window->_scrollRect = scrollRect;
  window->_safeArea = safe;
  // The buttons hold the window by a reference that knows when it is gone (a later copy removes itself).
  const engine::Ref<VorneDebuggerManager> self(window);
  // Each listener copies `self` and tests it at the click, so a button that outlives the window
  // does nothing instead of calling through a dead pointer.
  close->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (self) self->Close();
  });
  mediation->onClick.AddListener([self] {
    if (self) self->OpenMaxMediationDebuggger();
  });
  adTest->onClick.AddListener([self] {
    if (self) self->OpenAdTestScene();
  });
  return window;
}

}  // namespace vorne
