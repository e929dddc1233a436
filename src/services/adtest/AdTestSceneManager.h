#pragma once
// The ad test scene's manager: a row of page buttons over a set of pages, the n-th button
// showing the n-th page, exactly one page shown once the scene has started. Pressing the button
// of the page already shown switches it off and on again. The back button leaves for the scene
// the owner names, as a tool screen should offer a way out.
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class Button;
}

namespace vorne {

class AdTestPage;

class AdTestSceneManager : public engine::BehaviourOf<AdTestSceneManager> {
 public:
  static constexpr const char* kTypeName = "AdTestSceneManager";

  // Authored.
  std::vector<AdTestPage*> _pages;
  std::vector<engine::Button*> _pageButtons;
  engine::Button* _backButton = nullptr;
  std::string _backScene;  // empty: the back button only logs

  void SetPage(AdTestPage* page);
  void HideAllPages();
  AdTestPage* CurrentPage() const { return _currentPage; }
  const std::vector<AdTestPage*>& Pages() const { return _pages; }

  void Start() override;
  // Escape (the back key) presses the back button.
  void Update() override;
  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override;

 private:
  // The shown page's button is lit, the others plain.
  void LightPageButtons();

  AdTestPage* _currentPage = nullptr;
};

}  // namespace vorne
