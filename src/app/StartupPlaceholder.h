#pragma once
// Until the real start-up chain exists, the first scene shows the background, the title and a
// button that reacts, so the whole pipeline shows on screen and in a screenshot.
#include "engine/Behaviour.h"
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
  void RemapReferences(const RefMap& map) override {
    label = map.MapAs(label);
    button = map.Map(button);
  }
};

void BuildStartupPlaceholder();

}  // namespace app
