#pragma once
// One block of the level: its home in the panel, its cells, and where it lies on the board.
#include <array>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Curve.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace kavo {

class BlockManager : public engine::BehaviourOf<BlockManager> {
 public:
  static constexpr const char* kTypeName = "BlockManager";

  // Touch radius of a cell, in the cell's own units, once home in the panel and on the board.
  static constexpr float kPanelRadius = 2.1f;
  static constexpr float kBoardRadius = 1.177315f;

  engine::Vector3 originPos;
  int alvNumber = 0;
  bool placed = false;
  bool isMoving = false;
  bool isHinted = false;   // its place was revealed by a hint
  bool shiningRef = false;  // its blink drives the shared clock of every revealed block
  std::vector<engine::GameObject*> alvFromTheBlock;
  std::vector<engine::GameObject*> alvInGridUsed;
  std::array<float, 2> delta{};
  std::vector<engine::GameObject*> alvBorder;

  // Records the home position, the cells with their outlines and the anchor-to-centre offset.
  // A block always starts in the panel.
  void Initialize(engine::Vector3 tempPos, std::vector<engine::GameObject*> tempList, std::array<float, 2> tempDelta);

  // Held look: cells in front of everything, outlines shown.
  void BlockTouchedSet();
  void BlockUntouchedSet();
  // The block now covers these board cells (the first alvNumber of them).
  void BlockIsPlaced(const std::vector<engine::GameObject*>& alvList);
  // Flies home along `ac`; the block cannot be picked up until it has arrived.
  void BlockGoBackToPanel(const engine::AnimationCurve& ac);

  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const engine::Component::RefMap& map) override;

 private:
  engine::Routine GoBackToPanel(engine::AnimationCurve ac);
};

}  // namespace kavo
