#pragma once
// Small builders shared by the board's scene authoring files.
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace kavo::scene {

// A canvas element anchored at `anchor` (both corners), its pivot at `pivot`.
inline engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                      engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size) {
  engine::GameObject* g = engine::GameObject::Create(name, parent, true);
  engine::RectTransform* rt = g->rectTransform();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// A canvas element centred in its parent.
inline engine::RectTransform* Centred(const std::string& name, engine::GameObject* parent, engine::Vector2 pos,
                                      engine::Vector2 size) {
  return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// A canvas element that fills its parent.
inline engine::RectTransform* Stretch(const std::string& name, engine::GameObject* parent) {
  engine::RectTransform* rt = Element(name, parent, {0, 0}, {0.5f, 0.5f}, {}, {});
  rt->anchorMax = {1, 1};
  return rt;
}

}  // namespace kavo::scene
