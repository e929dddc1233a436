/*
 * Runs a set of tabs: page button presses and the first display both go through SetPage, which
 * swaps the active page object and then repaints the buttons. The lighting is derived from
 * _currentPage rather than stored. A null page is accepted and leaves no page current.
 */
#include "services/adtest/AdTestSceneManager.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/adtest/AdTestPage.h"
#include "services/adtest/AdTestStyle.h"

namespace vorne {

void AdTestSceneManager::Start() {
  for (std::size_t i = 0; i < _pageButtons.size(); ++i) {
    if (!_pageButtons[i]) continue;
    // Captures the index and looks the page up at press time; with two pages, a third button has i
    // = 2, fails 2 < 2 and does nothing.
    _pageButtons[i]->onClick.AddListener([this, i] {
      if (i < _pages.size()) SetPage(_pages[i]);
    });
  }
  if (_backButton) {
    _backButton->onClick.AddListener([this] {
      if (_backScene.empty()) return engine::Debug::Log("AdTestScene has no scene to go back to");
      engine::SceneManager::LoadScene(_backScene);
    });
  }
  // SetPage switches off only _currentPage, still null on the first call, so other pages authored
  // active would stay up without this.
  HideAllPages();
  if (!_pages.empty()) SetPage(_pages[0]);
}

void AdTestSceneManager::Update() {
  if (_backButton && engine::Input::GetBackKeyDown()) engine::PressAsTap(_backButton->gameObject());
}

void AdTestSceneManager::SetPage(AdTestPage* page) {
  if (_currentPage) _currentPage->gameObject()->SetActive(false);
  _currentPage = page;
  if (_currentPage) _currentPage->gameObject()->SetActive(true);
  LightPageButtons();
}

void AdTestSceneManager::HideAllPages() {
  for (AdTestPage* page : _pages)
    if (page) page->gameObject()->SetActive(false);
}

void AdTestSceneManager::LightPageButtons() {
  // Buttons past the last page keep their authored look.
  for (std::size_t i = 0; i < _pageButtons.size() && i < _pages.size(); ++i) {
    if (!_pageButtons[i]) continue;
    const bool lit = _pages[i] == _currentPage;
    engine::GameObject* g = _pageButtons[i]->gameObject();
    if (auto* face = g->GetComponent<engine::Image>()) face->sprite = lit ? adtest::kTabLit : adtest::kTab;
    if (auto* label = g->GetComponentInChildren<engine::Text>()) label->color = lit ? adtest::kInk : engine::Color::white();
  }
}

void AdTestSceneManager::Inspect(engine::Fields& f) const {
  f.Add("pages", static_cast<int>(_pages.size()));
  f.Add("currentPage", _currentPage ? _currentPage->gameObject()->name : "");
}

void AdTestSceneManager::RemapReferences(const RefMap& map) {
  for (auto*& p : _pages) p = map.MapAs(p);
  for (auto*& b : _pageButtons) b = map.MapAs(b);
  _backButton = map.MapAs(_backButton);
  // The current page is mapped along with the list, or SetPage would switch off a page outside the
  // new set.
  _currentPage = map.MapAs(_currentPage);
}

}  // namespace vorne
