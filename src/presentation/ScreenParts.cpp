/*
 * Builds centred interface elements and returns the component, so callers can adjust what the
 * arguments do not cover. Neither kind takes touches; a caller that needs a tappable one must turn
 * raycastTarget back on.
 */
#include "presentation/ScreenParts.h"

#include "engine/ui/Authoring.h"
#include "engine/ui/Effects.h"

namespace kavo::parts {
using namespace engine;

Image* Picture(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos, Vector2 size) {
  auto* img = ui::Centred(name, parent, pos, size)->gameObject()->AddComponent<Image>();
  img->sprite = sprite;
  img->raycastTarget = false;
  return img;
}

Text* Label(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, int fontSize, TextAnchor alignment,
            Color colour) {
  GameObject* g = ui::Centred(name, parent, pos, size)->gameObject();
  auto* t = g->AddComponent<Text>();
  t->font = "titan";
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = colour;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->raycastTarget = false;
  auto* shadow = g->AddComponent<Shadow>();
  shadow->effectColor = kTextShadow;
  // Straight down by two units; the shadow shares the label's object, so it goes wherever the
  // label goes.
  shadow->effectDistance = {0, -2};
  return t;
}

}  // namespace kavo::parts
