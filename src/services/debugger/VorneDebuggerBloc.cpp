/*
 * Rows are not kept in a list: AddSlotInfo copies the template under the rows object, and Rows
 * finds the copies again among its children, in order. Layout then works downwards, asking each
 * row for its height, and sets and returns the block's own. It has to run again after a title or
 * row is added, since neither Setup nor AddSlotInfo places anything.
 */
#include "services/debugger/VorneDebuggerBloc.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "services/debugger/VorneDebuggerSlotInfo.h"
#include "services/debugger/VorneDebuggerStyle.h"

namespace vorne {
namespace {

namespace st = debugger_style;

// title() returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoTitle;

// A rectangle hung from the top of its parent, `y` below it.
void HangFromTop(engine::RectTransform* rt, float y, float width, float height) {
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  rt->pivot = {0.5f, 1};
  rt->anchoredPosition = {0, -y};
  rt->sizeDelta = {width, height};
}

}  // namespace

void VorneDebuggerBloc::Setup(const std::string& blocTitle) {
  if (_tittle) _tittle->text = blocTitle;
  gameObject()->name = blocTitle.empty() ? "Bloc" : blocTitle;
}

VorneDebuggerSlotInfo* VorneDebuggerBloc::AddSlotInfo(const std::string& title, const std::string& info) {
  // Null comes back without a template or a rows object, and also when the copied template carries
  // no slot component.
  if (!_slotTemplate || !_rows) return nullptr;
  engine::GameObject* row = engine::GameObject::Instantiate(_slotTemplate->gameObject(), _rows->gameObject());
  row->name = title.empty() ? "Row" : title;
  row->SetActive(true);
  auto* slot = row->GetComponent<VorneDebuggerSlotInfo>();
  if (slot) slot->SetupBlocInfo(title, info);
  return slot;
}

const std::string& VorneDebuggerBloc::title() const { return _tittle ? _tittle->text : kNoTitle; }

std::vector<VorneDebuggerSlotInfo*> VorneDebuggerBloc::Rows() const {
  std::vector<VorneDebuggerSlotInfo*> out;
  if (!_rows) return out;
  for (int i = 0; i < _rows->gameObject()->childCount(); ++i)
    if (auto* slot = _rows->gameObject()->GetChild(i)->GetComponent<VorneDebuggerSlotInfo>()) out.push_back(slot);
  return out;
}

float VorneDebuggerBloc::Layout() {
  const std::vector<VorneDebuggerSlotInfo*> rows = Rows();
  const bool hasTitle = !title().empty();
  if (_tittle) {
    _tittle->gameObject()->SetActive(hasTitle);
    HangFromTop(_tittle->gameObject()->rectTransform(), 0, kWidth - 2 * st::kRowSide, st::kBlocTitleHeight);
  }
  if (_card) _card->gameObject()->SetActive(!rows.empty());
  float height = 0;
  if (hasTitle) height = st::kBlocTitleHeight + st::kTitleGap;
  if (!rows.empty() && _card && _rows) {
    float y = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const float h = rows[i]->Layout(kWidth, i == 0);
      HangFromTop(rows[i]->rectTransform(), y, kWidth, h);
      y += h;
    }
    // Rows 60 and 80 high hang at 0 and 60 and leave y at 140; the card is then 140 plus the
    // padding at top and bottom.
    const float cardHeight = y + 2 * st::kCardPadding;
    HangFromTop(_card, height, kWidth, cardHeight);
    HangFromTop(_rows, st::kCardPadding, kWidth, y);
    height += cardHeight + st::kShadowHeight;
  }
  // A title without rows keeps its own height and gap; only a block with neither takes the closing
  // room.
  if (!hasTitle && rows.empty()) height = st::kClosingRoom;
  rectTransform()->sizeDelta = {kWidth, height};
  return height;
}

void VorneDebuggerBloc::RemapReferences(const RefMap& map) {
  _tittle = map.MapAs(_tittle);
  _card = map.MapAs(_card);
  _rows = map.MapAs(_rows);
  _slotTemplate = map.MapAs(_slotTemplate);
}

void VorneDebuggerBloc::Inspect(engine::Fields& f) const {
  f.Add("title", title());
  f.Add("rows", Rows().size());
}

}  // namespace vorne
