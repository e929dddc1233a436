#pragma once
// Canvas subtrees that will show soon and are slow to draw the first time (art rasterised at
// its drawn size, texts laid out): the front end draws them off screen ahead, an element a
// frame, and keeps what that made until they have shown a moment, so the frame that shows them
// only copies.
// Nothing of the tree changes and nothing appears.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"

namespace engine {

class DrawAhead {
 public:
  // `root` drawn ahead as it would be drawn now were it active (its active children with it).
  static void Request(GameObject* root);
  // The roots asked for since the last call; the front end takes them.
  static std::vector<Ref<GameObject>> Take();

  static void Reset();
  static inline const bool registered_ = ProcessState::Register("DrawAhead", &Reset);
};

}  // namespace engine
