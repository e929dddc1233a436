#pragma once
// The tutorial pop-up: three pages, each a picture and one sentence, with arrows to page back
// and forth, the page number, and a close button. The main menu opens it from its tutorial
// button, the board from its settings and from its first-tutorial offer. A page change
// takes 0.8 s, during which the arrows are ignored; the pop-up always reopens at page 1.
#include <array>
#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

namespace kavo {

class TutorialManager : public engine::BehaviourOf<TutorialManager> {
 public:
  static constexpr const char* kTypeName = "TutorialManager";
  static constexpr int kPages = 3;

  // Authored.
  engine::GameObject* TutoContainer = nullptr;
  engine::GameObject* TutoBG = nullptr;  // the darkened backdrop, a button
  engine::GameObject* TutoBody = nullptr;
  engine::GameObject* InstruBody = nullptr;  // the page content: picture and sentence (a group)
  engine::GameObject* TutoFinger = nullptr;
  engine::GameObject* TutoImage = nullptr;
  engine::GameObject* TutoButton = nullptr;  // the button that opens the pop-up
  engine::GameObject* TutoClose = nullptr;
  engine::GameObject* TutoTitleText = nullptr;
  engine::GameObject* LeftArrow = nullptr;
  engine::GameObject* RightArrow = nullptr;
  engine::GameObject* ViewBody = nullptr;  // the page-number labels
  engine::Text* tutoTitleText = nullptr;
  engine::Text* tutoText = nullptr;
  std::array<std::string, kPages> tutoSprite{"tutorial/page1", "tutorial/page2", "tutorial/page3"};
  // On the board: its settings backdrop button, switched off while the tutorial is open.
  engine::GameObject* settingsBackdrop = nullptr;

  // State.
  int tutoView = 0;
  bool tutoOpened = false;
  bool tutoAnim = false;
  std::array<engine::Text*, 3> viewText{};

  void SetText();
  void SetFontSize();
  void SetScale(float scale);
  void OpenTutorial();
  void NextTuto();
  void PreviousTuto();
  void CloseTutorial();

  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine Show();
  engine::Routine ChangePage(bool right);
  engine::Routine Hide();
  void SetButton(engine::GameObject* g, bool on);
};

}  // namespace kavo
