#pragma once
// A view whose content the player drags, with elastic or clamped edges and inertia.
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Transform.h"

namespace engine {

class ScrollRect : public BehaviourOf<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  static constexpr const char* kTypeName = "ScrollRect";
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // null: the view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Event<Vector2> onValueChanged;  // content position

  Vector2 velocity;
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;
  void StopMovement() { velocity = {}; }
  void RemapReferences(const RefMap& map) override {
    content = map.MapAs(content);
    viewport = map.MapAs(viewport);
  }
  void Inspect(Fields& f) const override;

  // How far the content lies outside the view (0 when inside), for the given extra offset.
  Vector2 CalculateOffset(Vector2 delta) const;

 private:
  RectTransform* View() const;
  Vector2 LocalCursor(const PointerEventData& e) const;
  void SetContentAnchoredPosition(Vector2 p);
  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
};

}  // namespace engine
