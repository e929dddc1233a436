/*
 * Builds the object trees the menu scenes start from: single elements, picture buttons, the two
 * bars and the common screen frame. Everything goes through Element, which pins both anchors to
 * one point; Stretch and the banner then spread the anchors to follow the parent's size.
 * BuildScreenFrame returns the objects a scene goes on to fill. The sizes given to the bars are
 * starting values, which SizeBars can replace once the canvas height is known.
 */
#include "menus/MenuSceneParts.h"

#include "engine/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "menus/ShadedBackground.h"
#include "presentation/AudioPlayers.h"
#include "presentation/SafeAreaFitter.h"

namespace kavo::menus {
using namespace engine;

RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 pos,
                       Vector2 size) {
  GameObject* g = GameObject::Create(name, parent, true);
  RectTransform* rt = g->rectTransform();
  // With both anchors on one point, sizeDelta is the element's actual size; once they are spread,
  // it is added to the parent's span instead.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

RectTransform* Stretch(const std::string& name, GameObject* parent) {
  RectTransform* rt = Element(name, parent, {0, 0}, {0.5f, 0.5f}, {}, {});
  // The zero sizeDelta passed above now means exactly the parent's size.
  rt->anchorMax = {1, 1};
  return rt;
}

Image* Picture(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos, Vector2 size,
               bool catchesTouches) {
  auto* img = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)->gameObject()->AddComponent<Image>();
  img->sprite = sprite;
  img->raycastTarget = catchesTouches;
  return img;
}

GameObject* ButtonWithPicture(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                              const std::string& sprite, Vector2 pictureSize, std::function<void()> onClick) {
  GameObject* g = Element(name, parent, anchor, {0.5f, 0.5f}, pos, size)->gameObject();
  // The holder catches the touch over its whole size, whatever its picture's scale.
  auto* hit = g->AddComponent<Image>();
  // Fully transparent, so the holder takes touches without being seen.
  hit->color = {1, 1, 1, 0};
  // Has to stay the holder's first child, because Body() finds a button's picture as child 0.
  Image* picture = Picture("Image", g, sprite, {}, pictureSize);
  auto* button = g->AddComponent<Button>();
  button->targetGraphic = picture;
  // An empty function is not registered, so a button can be built without an action.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return g;
}

ScreenFrame BuildScreenFrame(const std::string& background) {
  ScreenFrame f;
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color::Hex(0x1d2452);
  camObj->transform()->localPosition = {0, 0, -10};
  CreateAudioPlayers();

  f.canvas = Canvas::Create("Canvas");
  auto* bg = Stretch("BG", f.canvas)->gameObject()->AddComponent<Image>();
  bg->sprite = background;
  bg->raycastTarget = false;
  auto* shadow = Stretch("ShadowBG", f.canvas)->gameObject()->AddComponent<Image>();
  shadow->sprite = "menus/vignette";
  // Equal to the default restAlpha of ShadedBackground, the opacity at which the ready-shaded
  // picture stands in for this layer; change the two together.
  shadow->color = {1, 1, 1, 0.5f};
  shadow->raycastTarget = false;
  f.shadowBG = shadow->gameObject();
  // Sits on the background's own object and needs the vignette's image, so it is added after both
  // exist.
  auto* shaded = bg->gameObject()->AddComponent<ShadedBackground>();
  shaded->shadow = shadow;
  shaded->plain = background;
  // Each background therefore needs a second sprite under its own name with "_shaded" added.
  shaded->shaded = background + "_shaded";

  f.safeArea = Stretch("SafeArea", f.canvas)->gameObject();
  f.safeArea->AddComponent<SafeAreaFitter>();

  RectTransform* banner = Element("AdBanner", f.safeArea, {0.5f, 0}, {0.5f, 0}, {}, {0, 70});
  // Spreads the anchors along the bottom edge: a width of 0 then means the full width of the safe
  // area, while the height stays 70, the same as kBannerHeight.
  banner->anchorMin = {0, 0};
  banner->anchorMax = {1, 0};
  auto* bannerImage = banner->gameObject()->AddComponent<Image>();
  bannerImage->color = {0.05f, 0.06f, 0.16f, 0.85f};
  bannerImage->raycastTarget = false;
  auto* bannerText = Stretch("Label", banner->gameObject())->gameObject()->AddComponent<Text>();
  bannerText->text = "Advertisement";
  bannerText->font = "noto";
  bannerText->fontSize = 14;
  bannerText->color = {1, 1, 1, 0.35f};
  bannerText->alignment = TextAnchor::MiddleCenter;
  bannerText->raycastTarget = false;
  banner->gameObject()->SetActive(false);
  f.adBanner = banner->gameObject();
  return f;
}

GameObject* TopBar(GameObject* parent) {
  // The background is 10 wider and 20 higher than the bar, the same margins SizeBars keeps when it
  // resizes both through child 0.
  GameObject* top = Element("TopMenu", parent, {0.5f, 1}, {0.5f, 1}, {}, {400, 90})->gameObject();
  // Anchored at the bar's bottom edge, so the extra height reaches up past the screen's top.
  auto* bg = Element("TopMenuBG", top, {0.5f, 0}, {0.5f, 0}, {}, {410, 110})->gameObject()->AddComponent<Image>();
  bg->sprite = "menus/top_bar";
  bg->raycastTarget = true;  // the bar takes touches: nothing under it reacts
  return top;
}

GameObject* BottomBar(GameObject* parent) {
  GameObject* bottom = Element("BottomMenu", parent, {0.5f, 0}, {0.5f, 0}, {}, {400, 120})->gameObject();
  // Hung from the bar's top edge, so the extra 20 of height reaches down past the bottom of the
  // parent.
  auto* bg = Element("BottomMenuBG", bottom, {0.5f, 1}, {0.5f, 1}, {}, {410, 140})->gameObject()->AddComponent<Image>();
  bg->sprite = "menus/bottom_bar";
  bg->raycastTarget = true;
  return bottom;
}

}  // namespace kavo::menus
