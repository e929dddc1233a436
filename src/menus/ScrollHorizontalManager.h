#pragma once
// The pack menu's page switcher, on its horizontal scroll view: at the end of a sideways drag
// it decides whether the page turns (a quick flick, or a slow drag past the middle) and moves
// the content to the page's rest position; the arrows use its page move too.
#include <array>

#include "engine/Behaviour.h"
#include "engine/Curve.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/ScrollRect.h"

namespace kavo {

class LevelManager;

class ScrollHorizontalManager : public engine::BehaviourOf<ScrollHorizontalManager>, public engine::IBeginDragHandler {
 public:
  static constexpr const char* kTypeName = "ScrollHorizontalManager";
  static constexpr float kMoveSeconds = 0.6f;

  // Authored.
  std::array<engine::ScrollRect*, 2> ScrollVertical{};
  LevelManager* lm = nullptr;
  engine::AnimationCurve PanelMoving;
  engine::GameObject* leftArrowImage = nullptr;
  engine::GameObject* rightArrowImage = nullptr;
  engine::GameObject* Title = nullptr;  // the page-title holder

  // Working state.
  bool panelMoving = false;
  engine::ScrollRect* myScrollView = nullptr;
  int swipeChecks = 0;  // swipe checks started, for the driver
  int pageMoves = 0;    // page moves started

  void Awake() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  // Moves the content by xAdd over 0.6 s, then snaps it to the current page's rest position.
  engine::Routine MovePanel(float xAdd);
  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override;

 private:
  engine::Routine SwipeCheck(engine::Vector2 pressCanvas);
  void SetVerticalViews(bool on);
  void TitleFollows();
  float ContentX() const;
};

}  // namespace kavo
