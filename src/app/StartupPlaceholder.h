#pragma once
// Until the real start-up chain and menus exist, the first scene shows the background, the title
// and a Play button that reacts and then opens the board.
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

namespace app {

class StartupPlaceholder : public engine::BehaviourOf<StartupPlaceholder> {
 public:
  static constexpr const char* kTypeName = "StartupPlaceholder";
  engine::Text* label = nullptr;
  engine::GameObject* button = nullptr;
  int taps = 0;

  void Start() override;
  void OnTap();
  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine OpenBoard();
  bool opening_ = false;
  void RemapReferences(const RefMap& map) override {
    label = map.MapAs(label);
    button = map.Map(button);
  }
};

void BuildStartupPlaceholder();

}  // namespace app
