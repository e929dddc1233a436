/*
 * Builds the two lists a front end paints from back to front, both from the runtime's root
 * objects. World sprites come from a walk with an explicit stack that hands each parent's
 * placement to its children, canvas roots from one pass over the roots. Both end in a stable sort,
 * so equal keys keep tree or root order.
 */
#include "engine/DrawOrder.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CollectWorldSprites(std::vector<WorldSprite>& out, WorldSpriteScratch& scratch) {
  // Down the tree once, each object's placement from its parent's.
  out.clear();
  auto& stack = scratch.stack;
  stack.clear();
  for (auto it = Runtime::Get().roots().rbegin(); it != Runtime::Get().roots().rend(); ++it)
    stack.push_back({it->get(), {}, true});
  while (!stack.empty()) {
    const WorldSpriteScratch::Visit v = stack.back();
    stack.pop_back();
    GameObject* g = v.g;
    // Skipping here drops the whole subtree, since children are pushed further down.
    if (!g->activeSelf() || g->destroyed() || g->HasCategory(ComponentCategory::Canvas)) continue;
    const Transform* t = g->transform();
    const Affine2D world = t->IsRect() ? t->WorldMatrix() : v.root ? t->LocalMatrixWithin(nullptr) : v.parent * t->LocalMatrixWithin(nullptr);
    if (auto* sr = FirstOf<SpriteRenderer>(g); sr && sr->enabled && !sr->sprite.empty()) {
      float z = 0;
      for (const Transform* u = t; u; u = u->parent()) z += u->localPosition.z;
      out.push_back({sr, world, z});
    }
    // Pushed last to first, so the first child is popped first.
    for (int i = g->childCount() - 1; i >= 0; --i) stack.push_back({g->GetChild(i), world, false});
  }
  std::stable_sort(out.begin(), out.end(), [](const WorldSprite& a, const WorldSprite& b) {
    if (a.sr->sortingOrder != b.sr->sortingOrder) return a.sr->sortingOrder < b.sr->sortingOrder;
    // Larger z goes first: z 2 with a child at -3 sums to -1, drawn after a sprite at 0.
    return a.z > b.z;
  });
}

std::vector<std::pair<int, GameObject*>> CanvasRootsInOrder() {
  std::vector<std::pair<int, GameObject*>> canvases;
  for (const auto& r : Runtime::Get().roots())
    if (auto* c = FirstOf<Canvas>(r.get()); c && c->enabled && r->activeSelf() && !r->destroyed())
      canvases.push_back({c->sortingOrder, r.get()});
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return canvases;
}

}  // namespace engine
