#pragma once
// Fades a whole subtree (alpha multiplies down the tree) and can make it ignore touches. A
// disabled group has no effect.
#include "engine/Component.h"

namespace engine {

class CanvasGroup : public ComponentOf<CanvasGroup> {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";
  static constexpr std::uint32_t kCategory = ComponentCategory::CanvasGroup;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  void Inspect(Fields& f) const override;
  // Product of the group alphas from `obj` up to the root (or an ignoring group).
  static float AlphaOf(const GameObject* obj);
  // False when a group above says not interactable.
  static bool GroupsAllowInteraction(const GameObject* obj);
};

}  // namespace engine
