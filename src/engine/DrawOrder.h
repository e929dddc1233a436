#pragma once
// What a front end draws, in the order it draws it, written once for every front end: the
// world's sprites down the object tree with their placements, sorted by sorting order and then
// depth, and the canvas roots by their sorting order. The front ends paint what these list.
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

namespace engine {

// The first component of type T, found by its category bit. Only for types that declare their
// own bit, so that every component carrying it is a T.
template <class T>
T* FirstOf(const GameObject* g) {
  if (!g->HasCategory(T::kCategory)) return nullptr;
  for (const auto& c : g->components())
    if (c->Category() & T::kCategory) return static_cast<T*>(c.get());
  return nullptr;
}

struct WorldSprite {
  const SpriteRenderer* sr;
  Affine2D world;  // its placement in world units
  float z;         // the depth summed down the tree; the nearer is drawn later
};

// Kept by the caller between frames, so a frame allocates nothing once they have grown.
struct WorldSpriteScratch {
  struct Visit {
    GameObject* g;
    Affine2D parent;
    bool root;
  };
  std::vector<Visit> stack;
};

// The shown, enabled sprites of the world outside the canvases, in drawing order.
void CollectWorldSprites(std::vector<WorldSprite>& out, WorldSpriteScratch& scratch);

// The shown canvas roots with their sorting orders, in drawing order.
std::vector<std::pair<int, GameObject*>> CanvasRootsInOrder();

}  // namespace engine
