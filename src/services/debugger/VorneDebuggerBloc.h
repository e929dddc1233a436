#pragma once
// One titled block of the service debugger: a title over a rounded card whose rows are copies
// of an authored row template, added in order. Its layout is worked out from the rows' sizes
// (the engine has no layout group), so the column can stack blocks by their heights. A block
// with no title and no rows draws nothing and only closes the column with some room.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace vorne {

class VorneDebuggerSlotInfo;

class VorneDebuggerBloc : public engine::ComponentOf<VorneDebuggerBloc> {
 public:
  static constexpr const char* kTypeName = "VorneDebuggerBloc";
  // Reference units.
  static constexpr float kWidth = 1000;

  // Authored: the title, the card behind the rows, where rows go, and the (inactive) row template.
  engine::Text* _tittle = nullptr;
  engine::RectTransform* _card = nullptr;
  engine::RectTransform* _rows = nullptr;
  VorneDebuggerSlotInfo* _slotTemplate = nullptr;

  void Setup(const std::string& blocTitle);
  VorneDebuggerSlotInfo* AddSlotInfo(const std::string& title, const std::string& info);

  const std::string& title() const;
  std::vector<VorneDebuggerSlotInfo*> Rows() const;
  // Places the title, the card and the rows; the block's height.
  float Layout();

  void RemapReferences(const RefMap& map) override;
  void Inspect(engine::Fields& f) const override;
};

}  // namespace vorne
