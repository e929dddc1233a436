#pragma once
// The few builders every screen authored in code starts from: an element anchored somewhere
// in its parent, one that fills its parent, and a picture or flat colour on an object. Screens
// add their own labels and buttons on top, in their own style.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"

namespace engine::ui {

// A canvas element anchored at `anchor` (both corners), its pivot at its centre.
inline RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::Create(name, parent, true);
  RectTransform* rt = g->rectTransform();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// A canvas element centred in its parent.
inline RectTransform* Centred(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
  return Element(name, parent, {0.5f, 0.5f}, pos, size);
}

// Stretched over the parent, its edges moved in by the offsets (left, bottom) and (right, top).
inline RectTransform* Stretch(const std::string& name, GameObject* parent, Vector2 offsetMin = {},
                              Vector2 offsetMax = {}) {
  RectTransform* rt = Element(name, parent, {0, 0}, {}, {});
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {-offsetMin.x - offsetMax.x, -offsetMin.y - offsetMax.y};
  rt->anchoredPosition = {(offsetMin.x - offsetMax.x) / 2, (offsetMin.y - offsetMax.y) / 2};
  return rt;
}

// A picture (or, without a sprite, a flat colour) on the object; it lets touches through
// unless told otherwise.
inline Image* Paint(GameObject* g, Color color, const std::string& sprite = "", bool catchesTouches = false) {
  auto* img = g->AddComponent<Image>();
  img->color = color;
  img->sprite = sprite;
  img->raycastTarget = catchesTouches;
  return img;
}

}  // namespace engine::ui
