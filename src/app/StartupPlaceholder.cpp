/*
 * Builds a provisional first scene and runs its one button. BuildStartupPlaceholder creates the
 * camera, canvas, pictures and button, then hands the label and button to a StartupPlaceholder on
 * the canvas and routes clicks to OnTap. Each tap updates the label and plays Pop; the first one
 * also starts OpenBoard, which waits briefly, prepares the progress and catalogue and loads the
 * board scene.
 */
#include "app/StartupPlaceholder.h"


#include "board/BoardScene.h"
#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Curve.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "state/LevelCatalogue.h"

namespace app {
using namespace engine;

namespace {

// A little pop on every press, so the reaction is visible.
Routine Pop(Transform* t) {
  // The curve scales the last tenth of the size: 0 gives a scale of 0.9, the peak of 1.12 halfway
  // gives 1.012, and the end gives 1.
  const AnimationCurve bounce{{0, 0, 0, 0}, {0.5f, 1.12f, 0, 0}, {1, 1, 0, 0}};
  for (float e = 0; e < 0.25f; e += Time::deltaTime) {
    const float s = 0.9f + 0.1f * bounce.Evaluate(e / 0.25f);
    t->localScale = {s, s, 1};
    co_await EndOfFrame();
  }
  // The loop ends on the first frame past 0.25 s, so the last scale it set may be slightly off;
  // this puts it back to exactly 1.
  t->localScale = {1, 1, 1};
}

// Both anchors are put on the same point. Callers that want the element to span its parent, such
// as BG and Label, move anchorMax to {1, 1} afterwards.
RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::Create(name, parent, true);
  auto* rt = g->rectTransform();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

}  // namespace

void StartupPlaceholder::Inspect(Fields& f) const { f.Add("taps", taps); }

void StartupPlaceholder::Start() {
  Debug::Log("Start-up placeholder ready");
}

void StartupPlaceholder::OnTap() {
  ++taps;
  if (label) label->text = "Tapped " + std::to_string(taps);
  if (button) StartCoroutine(Pop(button->transform()));
  // Taps during the wait in OpenBoard still count and pop, but must not queue a second scene load.
  if (!opening_) {
    opening_ = true;
    StartCoroutine(OpenBoard());
  }
}

Routine StartupPlaceholder::OpenBoard() {
  co_await Seconds(0.35f);  // the press is seen first
  // Standing in for the main menu, which loads the progress and builds the catalogue.
  kavo::LevelCatalogue::LoadProgressAndBuild();
  SceneManager::LoadScene(kavo::kBoardScene);
}

void BuildStartupPlaceholder() {
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 3.8163f;
  cam->backgroundColor = Color::Hex(0x2b3f73);
  camObj->transform()->localPosition = {0, 0, -10};

  GameObject* canvasObj = Canvas::Create("Canvas");
  RectTransform* bg = Element("BG", canvasObj, {0, 0}, {}, {});
  bg->anchorMax = {1, 1};
  bg->gameObject()->AddComponent<Image>()->sprite = "placeholder_bg";

  RectTransform* logo = Element("Logo", canvasObj, {0.5f, 0.68f}, {0, 100}, {150, 80});
  auto* logoImage = logo->gameObject()->AddComponent<Image>();
  logoImage->sprite = "placeholder_logo";
  logoImage->preserveAspect = true;
  // The picture only decorates, so it is kept from taking presses.
  logoImage->raycastTarget = false;

  RectTransform* title = Element("Title", canvasObj, {0.5f, 0.68f}, {}, {360, 90});
  auto* titleText = title->gameObject()->AddComponent<Text>();
  titleText->text = "Kavo Puzzle";
  titleText->fontSize = 48;
  titleText->alignment = TextAnchor::MiddleCenter;
  titleText->raycastTarget = false;
  auto* shadow = title->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = {0.05f, 0.08f, 0.2f, 0.55f};
  shadow->effectDistance = {0, -3};

  RectTransform* btn = Element("PlayButton", canvasObj, {0.5f, 0.4f}, {}, {210, 84});
  btn->gameObject()->AddComponent<Image>()->sprite = "placeholder_button";
  auto* button = btn->gameObject()->AddComponent<Button>();
  RectTransform* lbl = Element("Label", btn->gameObject(), {0, 0}, {}, {});
  lbl->anchorMax = {1, 1};
  auto* label = lbl->gameObject()->AddComponent<Text>();
  label->text = "Play";
  label->fontSize = 30;
  label->alignment = TextAnchor::MiddleCenter;
  // The label covers the whole button, so it must let presses through to it.
  label->raycastTarget = false;

  auto* placeholder = canvasObj->AddComponent<StartupPlaceholder>();
  // Both references are set before the listener is added, so a tap finds them in place.
  placeholder->label = label;
  placeholder->button = btn->gameObject();
  button->onClick.AddListener([placeholder] { placeholder->OnTap(); });
}

}  // namespace app
