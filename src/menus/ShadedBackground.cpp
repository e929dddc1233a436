/*
 * Swaps between the ready-shaded picture and the two separate layers each frame.
 */
#include "menus/ShadedBackground.h"

#include <cmath>

#include "engine/GameObject.h"

namespace kavo {

bool ShadedBackground::AtRest() const {
  return shadow && shadow->gameObject()->activeInHierarchy() && std::fabs(shadow->color.a - restAlpha) < 1e-3f;
}

void ShadedBackground::LateUpdate() {
  auto* background = GetComponent<engine::Image>();
  if (!background || !shadow) return;
  // AtRest ignores the layer's enabled flag, so hiding the layer does not end the rest state.
  const bool rest = AtRest();
  background->sprite = rest ? shaded : plain;
  shadow->enabled = !rest;
}

}  // namespace kavo
