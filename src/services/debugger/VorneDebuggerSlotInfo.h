#pragma once
// One row of a service debugger block: a label and its value. A short pair sits on one line,
// the label at the left and the value at the right; a value too long for that, or one of
// several lines, goes under its label across the whole row, wrapped.
#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vorne {

class VorneDebuggerSlotInfo : public engine::ComponentOf<VorneDebuggerSlotInfo> {
 public:
  static constexpr const char* kTypeName = "VorneDebuggerSlotInfo";

  // Authored: the row's label and value texts, and the rule drawn above every row but the first.
  engine::Text* _blocTitle = nullptr;
  engine::Text* _blocInfo = nullptr;
  engine::Image* _divider = nullptr;

  void SetupBlocInfo(const std::string& title, const std::string& info);

  // Lays the row out across `width` reference units; its height.
  float Layout(float width, bool first);
  bool stacked() const { return stacked_; }

  void RemapReferences(const RefMap& map) override;
  void Inspect(engine::Fields& f) const override;

 private:
  bool stacked_ = false;
};

}  // namespace vorne
