/*
 * Fits root canvases to the screen and holds the working parts of CanvasGroup, Image and Text.
 * Height and scale both derive from the screen's width, because the canvas width is fixed, and Fit
 * writes the result into the root rectangle. The CanvasGroup walks climb from an object towards
 * the root, skipping disabled groups and stopping after one that ignores its parents.
 */
#include "engine/ui/Canvas.h"


#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

// Screen::width must not be zero. A 600 x 1200 screen gives a height of 800 units and a scale of
// 1.5.
float Canvas::Height() { return kReferenceWidth * static_cast<float>(Screen::height) / static_cast<float>(Screen::width); }
float Canvas::ScaleFactor() { return static_cast<float>(Screen::width) / kReferenceWidth; }

void Canvas::Fit() {
  auto* rt = rectTransform();
  if (!rt || transform()->parent()) return;
  const float h = Height();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  // With both anchors at the parent's bottom-left corner and a central pivot, the position is half
  // the size.
  rt->anchoredPosition = {kReferenceWidth / 2, h / 2};
  rt->sizeDelta = {kReferenceWidth, h};
}

GameObject* Canvas::Create(const std::string& name, int sortingOrder) {
  GameObject* g = GameObject::Create(name, nullptr, true);
  auto* c = g->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  c->Fit();
  return g;
}

void CanvasGroup::Inspect(Fields& f) const {
  f.Add("alpha", alpha);
  f.Add("interactable", interactable);
  f.Add("blocksRaycasts", blocksRaycasts);
}

float CanvasGroup::AlphaOf(const GameObject* obj) {
  float a = 1;
  for (const GameObject* g = obj; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled) {
      a *= cg->alpha;
      // Leaving after the multiplication keeps this group's own alpha: 0.5 here under a parent's
      // 0.2 gives 0.5, not 0.1.
      if (cg->ignoreParentGroups) break;
    }
  }
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* obj) {
  for (const GameObject* g = obj; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled) {
      if (!cg->interactable) return false;
      if (cg->ignoreParentGroups) break;
    }
  }
  return true;
}

// Shrinks one side and centres the picture along it: a 2:1 sprite in a 200 x 200 rectangle becomes
// 200 x 100, moved up by 50. An empty size returns the rectangle unchanged, which also avoids
// dividing by zero.
Rect Image::PictureRect(Rect r) const {
  if (!preserveAspect || sprite.empty()) return r;
  const SpriteInfo& s = Sprites::Get(sprite);
  if (s.width <= 0 || s.height <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float aspect = s.width / s.height;
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) / 2;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) / 2;
    r.height = h;
  }
  return r;
}

void Image::Inspect(Fields& f) const {
  f.Add("sprite", sprite);
  f.Add("color", color);
  f.Add("fillAmount", fillAmount);
  f.Add("raycastTarget", raycastTarget);
}

// Only colour tags go, paired or not; an opening one without its '>' stays as text.
std::string Text::StripRichText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s.compare(i, 7, "<color=") == 0) {
      auto close = s.find('>', i);
      if (close != std::string::npos) {
        i = close + 1;
        continue;
      }
    }
    if (s.compare(i, 8, "</color>") == 0) {
      i += 8;
      continue;
    }
    out += s[i++];
  }
  return out;
}

void Text::Inspect(Fields& f) const {
  f.Add("text", text);
  f.Add("font", font);
  f.Add("fontSize", fontSize);
  f.Add("color", color);
}

}  // namespace engine
