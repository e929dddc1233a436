/*
 * Shows or hides a small warning card according to the count of failed preference writes. Create
 * builds the canvas tree with the strip switched off and hands strip and label to the component,
 * which registers itself as the single instance in Awake. From then on LateUpdate polls the count,
 * switches the strip when the state flips, and keeps its position and wording current while it
 * shows.
 */
#include "presentation/SaveNotice.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"
#include "engine/ui/Authoring.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "presentation/SafeAreaFitter.h"
#include "presentation/StaticLanguage.h"
#include "presentation/TextSets.h"

namespace kavo {
using namespace engine;

SaveNotice* SaveNotice::Create() {
  if (instance) return instance;
  GameObject* root = Canvas::Create(kObjectName, kSortingOrder);
  root->DontDestroyOnLoad();
  GameObject* safe = ui::Stretch("Safe", root)->gameObject();
  safe->AddComponent<SafeAreaFitter>();
  // Kept off the top edge, so a rounded corner does not clip it.
  RectTransform* rt = ui::Element("Strip", safe, {0.5f, 1}, {0, -3 - kHeight / 2}, {kWidth, kHeight});
  GameObject* strip = rt->gameObject();
  ui::Paint(strip, Color{1, 0.86f, 0.86f, 0.95f});  // the rim
  GameObject* card = ui::Stretch("Card", strip, {1.5f, 1.5f}, {1.5f, 1.5f})->gameObject();
  ui::Paint(card, Color{0.62f, 0.1f, 0.16f, 1});
  GameObject* labelObj = ui::Stretch("Label", card, {6, 2}, {6, 2})->gameObject();
  auto* label = labelObj->AddComponent<Text>();
  label->alignment = TextAnchor::MiddleCenter;
  label->horizontalOverflow = HorizontalWrapMode::Wrap;
  label->color = Color::white();
  label->raycastTarget = false;
  strip->SetActive(false);
  auto* notice = root->AddComponent<SaveNotice>();
  notice->strip = strip;
  notice->label = label;
  return notice;
}

void SaveNotice::Awake() {
  if (instance && instance != this) {
    GameObject::Destroy(gameObject());
    return;
  }
  instance = this;
}

void SaveNotice::OnDestroy() {
  // A duplicate that Awake destroyed must not clear the pointer to the surviving notice.
  if (instance == this) instance = nullptr;
}

void SaveNotice::LateUpdate() {
  const bool failing = PlayerPrefs::FailedSaves() > 0;
  // Starts in step with Create, where shown is false and the strip inactive, so SetActive runs
  // only on a change.
  if (failing != shown) {
    shown = failing;
    if (strip) strip->SetActive(shown);
  }
  if (!shown || !label) return;
  // Half the height is included because y places the card's middle: with topReserve 20 it is -3 -
  // 22 - 20 = -45.
  if (RectTransform* rt = strip->rectTransform()) rt->anchoredPosition.y = -3 - kHeight / 2 - topReserve;
  // The language can change on any screen while the notice holds. Before the first screen
  // has chosen one, the line is the reference set's.
  const std::string text =
      StaticLanguage::saveFailed.empty() ? std::string(TextSets().front().Text("saveFailed")) : StaticLanguage::saveFailed;
  const std::string font = StaticLanguage::font.empty() ? StaticLanguage::titanFont : StaticLanguage::font;
  // Refitting happens only when wording or font differs. The size returns to kFontSize first, so
  // the size fitted to the previous text is not carried over.
  if (label->text != text || label->font != font) {
    label->text = text;
    label->font = font;
    label->fontSize = kFontSize;
    label->fontSize = StaticLanguage::SetFontSize(label->text, label, 2);
  }
}

void SaveNotice::Inspect(Fields& f) const {
  f.Add("shown", shown);
  f.Add("text", label ? label->text : std::string());
}

}  // namespace kavo
