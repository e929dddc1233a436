/*
 * Builds the pop-up's object tree in code and hands its parts to a TutorialManager. The manager is
 * created first because the button callbacks capture its pointer, and its members are filled in
 * last, once the objects exist. Small helpers make the positioned nodes, pictures, labels and
 * round buttons. No wording is set here apart from the page marks: the title and sentence stay
 * empty until the caller runs SetText on the returned manager.
 */
#include "presentation/TutorialPopUp.h"

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/TutorialManager.h"

namespace kavo {
using namespace engine;

namespace {

// Anchors and pivot stay as created; callers that need a stretched or top-hung node set them
// afterwards.
RectTransform* Centred(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::Create(name, parent, true);
  RectTransform* rt = g->rectTransform();
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

Image* Picture(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos, Vector2 size) {
  auto* img = Centred(name, parent, pos, size)->gameObject()->AddComponent<Image>();
  img->sprite = sprite;
  // Decoration must not catch taps meant for the buttons or the backdrop.
  img->raycastTarget = false;
  return img;
}

Text* Label(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, int fontSize) {
  GameObject* g = Centred(name, parent, pos, size)->gameObject();
  auto* t = g->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  auto* shadow = g->AddComponent<Shadow>();
  shadow->effectColor = {0.04f, 0.02f, 0.2f, 0.5f};
  shadow->effectDistance = {0, -2};
  return t;
}

GameObject* RoundButton(const std::string& name, GameObject* parent, Vector2 pos, float size, const std::string& sprite,
                        std::function<void()> onClick) {
  GameObject* g = Centred(name, parent, pos, {size, size})->gameObject();
  // Unlike Picture, this image stays a raycast target, since it is the area that receives the
  // button's taps.
  auto* img = g->AddComponent<Image>();
  img->sprite = sprite;
  auto* b = g->AddComponent<Button>();
  b->targetGraphic = img;
  b->onClick.AddListener(std::move(onClick));
  return g;
}

}  // namespace

TutorialManager* BuildTutorialPopUp(GameObject* canvas, GameObject* owner, GameObject* opener) {
  // The callbacks below hold this as a raw pointer, so the owner must live as long as the pop-up's
  // buttons.
  auto* tm = owner->AddComponent<TutorialManager>();
  GameObject* container = Centred("TutoContainer", canvas, {}, {})->gameObject();
  // Anchors on opposite corners with a zero size make the container exactly as large as the
  // canvas.
  container->rectTransform()->anchorMin = {0, 0};
  container->rectTransform()->anchorMax = {1, 1};

  // Created before the card so that it lies behind it; a tap beside the card then lands here and
  // closes the pop-up.
  GameObject* backdrop = Centred("TutoBG", container, {}, {})->gameObject();
  backdrop->rectTransform()->anchorMin = {0, 0};
  backdrop->rectTransform()->anchorMax = {1, 1};
  auto* dim = backdrop->AddComponent<Image>();
  dim->color = {0.02f, 0.01f, 0.08f, 0.6f};
  backdrop->AddComponent<Button>()->onClick.AddListener([tm] { tm->CloseTutorial(); });

  auto* card = Centred("TutoBody", container, {0, 30}, {340, 480})->gameObject()->AddComponent<Image>();
  card->sprite = "menus/card";
  GameObject* body = card->gameObject();
  GameObject* title = Centred("TutoTitleText", body, {0, 2}, {260, 56})->gameObject();
  // Hangs from the middle of the card's top edge, so its y is an offset from that edge. SetText
  // later sets it to 0 or 2, depending on the language style.
  title->rectTransform()->anchorMin = title->rectTransform()->anchorMax = {0.5f, 1};
  title->rectTransform()->pivot = {0.5f, 1};
  GameObject* titleHolder = Centred("Holder", title, {0, -30}, {260, 56})->gameObject();
  Text* titleText = Label("Text", titleHolder, {}, {260, 56}, 36);

  GameObject* instructions = Centred("InstruBody", body, {0, 24}, {320, 330})->gameObject();
  // The group lets ChangePage fade picture and sentence together. The finger is a child of the
  // card instead, as it fades on its own.
  instructions->AddComponent<CanvasGroup>();
  Image* picture = Picture("TutoImage", instructions, "tutorial/page1", {0, 44}, {270, 180});
  Text* sentence = Label("TutoText", instructions, {0, -98}, {300, 80}, 24);
  sentence->horizontalOverflow = HorizontalWrapMode::Wrap;
  Image* finger = Picture("TutoFinger", body, "tutorial/finger", {92, 36}, {62, 72});
  finger->gameObject()->SetActive(false);

  GameObject* left = RoundButton("LeftArrow", body, {-112, -186}, 62, "menus/arrow_left", [tm] { tm->PreviousTuto(); });
  GameObject* right = RoundButton("RightArrow", body, {112, -186}, 62, "menus/arrow_right", [tm] { tm->NextTuto(); });
  GameObject* view = Centred("ViewBody", body, {0, -186}, {90, 40})->gameObject();
  const char* marks[] = {"1", "/", "3"};
  // The labels sit at x = -18, 0 and 18 and read "1 / 3". SetText looks them up by this child
  // order, and the "3" is fixed text that must be changed along with kPages.
  for (int i = 0; i < 3; ++i) Label(std::string("Page") + std::to_string(i), view, {(i - 1) * 18.f, 0}, {22, 36}, 26)->text = marks[i];
  // The card's top right corner is at (170, 240), so a 62-wide button centred here juts out 11 to
  // the right and 13 above.
  GameObject* close = RoundButton("TutoClose", body, {150, 222}, 62, "menus/btn_close", [tm] { tm->CloseTutorial(); });
  container->SetActive(false);

  // settingsBackdrop is not wired here; a screen that has one sets it on the returned manager.
  tm->TutoContainer = container;
  tm->TutoBG = backdrop;
  tm->TutoBody = body;
  tm->InstruBody = instructions;
  tm->TutoFinger = finger->gameObject();
  tm->TutoImage = picture->gameObject();
  tm->TutoButton = opener;
  tm->TutoClose = close;
  tm->TutoTitleText = title;
  tm->LeftArrow = left;
  tm->RightArrow = right;
  tm->ViewBody = view;
  tm->tutoTitleText = titleText;
  tm->tutoText = sentence;
  return tm;
}

}  // namespace kavo
