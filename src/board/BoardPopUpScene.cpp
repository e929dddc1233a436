#include "board/BoardPopUpScene.h"

#include <functional>
#include <string>

#include "board/BoardManager.h"
#include "board/SceneParts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "presentation/CorePauseMenu.h"
#include "presentation/TutorialManager.h"
#include "presentation/TutorialPopUp.h"

namespace kavo {
using namespace engine;
using scene::Centred;
using scene::Stretch;

namespace {

const Color kShadow{0.04f, 0.02f, 0.2f, 0.5f};

Image* Picture(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos, Vector2 size) {
  auto* img = Centred(name, parent, pos, size)->gameObject()->AddComponent<Image>();
  img->sprite = sprite;
  img->raycastTarget = false;
  return img;
}

Text* Label(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, int fontSize,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
  GameObject* g = Centred(name, parent, pos, size)->gameObject();
  auto* t = g->AddComponent<Text>();
  t->font = "titan";
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->raycastTarget = false;
  auto* shadow = g->AddComponent<Shadow>();
  shadow->effectColor = kShadow;
  shadow->effectDistance = {0, -2};
  return t;
}

GameObject* PictureButton(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos,
                          Vector2 size, std::function<void()> onClick) {
  Image* img = Picture(name, parent, sprite, pos, size);
  img->raycastTarget = true;
  auto* b = img->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  b->onClick.AddListener(std::move(onClick));
  return img->gameObject();
}

// A pill button with its label; the label is returned through `label`.
GameObject* PillButton(const std::string& name, GameObject* parent, Vector2 pos, float width, Text** label,
                       std::function<void()> onClick) {
  GameObject* g = PictureButton(name, parent, "menus/btn_pill", pos, {width, 64}, std::move(onClick));
  *label = Label("Text", g, {0, 4}, {width - 40, 40}, 26);
  // Dark lettering on the white pill, as the menus' pill buttons have; no shadow under it.
  (*label)->color = Color::Hex(0x3b3680);
  if (auto* shadow = (*label)->gameObject()->GetComponent<Shadow>()) shadow->enabled = false;
  return g;
}

// A pop-up: a container filling the screen, its dark background (a button when `onBackground`
// is given) and a body card off to the right.
struct PopUp {
  GameObject* container;
  GameObject* bg;
  GameObject* body;
};
PopUp MakePopUp(const std::string& name, GameObject* canvas, Vector2 size, std::function<void()> onBackground) {
  GameObject* container = Stretch(name + "Container", canvas)->gameObject();
  auto* bg = Stretch(name + "BG", container)->gameObject()->AddComponent<Image>();
  bg->color = {0.02f, 0.01f, 0.08f, 0};
  if (onBackground) bg->gameObject()->AddComponent<Button>()->onClick.AddListener(std::move(onBackground));
  Image* body = Picture(name + "Body", container, "menus/card", {600, 40}, size);
  body->raycastTarget = true;  // touches on the card stay on the card
  container->SetActive(false);
  return {container, bg->gameObject(), body->gameObject()};
}

// A settings row: a round switch with its picture and a label beside it.
GameObject* SwitchRow(GameObject* body, const std::string& name, float y, const std::string& sprite, Text** label,
                      std::function<void()> onClick) {
  GameObject* row = Centred(name, body, {0, y}, {280, 74})->gameObject();
  auto* hit = row->AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  auto* b = row->AddComponent<Button>();
  b->targetGraphic = hit;
  b->onClick.AddListener(std::move(onClick));
  Picture("Image", row, sprite, {-96, 0}, {70, 70});
  *label = Label("Text", row, {40, 2}, {180, 44}, 28, TextAnchor::MiddleLeft);
  return row;
}

}  // namespace

void BuildHintParts(GameObject* buttonHint, BoardManager* board) {
  GameObject* image = buttonHint->GetChild(0);
  board->hintImage = image;
  // The halo of the glow, over the button's picture and scaled with it.
  Image* bgShine = Picture("HintBgShine", image, "ui/hint_glow", {}, {150, 150});
  bgShine->gameObject()->SetActive(false);
  board->hintBgShine = bgShine->gameObject();
  // The bulb is drawn on both button pictures; this marks its state for the driver.
  board->hintBulb = Centred("HintBulb", image, {0, 8}, {50, 60})->gameObject();
  Image* bulbShine = Picture("HintBulbShine", image, "ui/hint_glow", {0, 8}, {70, 70});
  bulbShine->gameObject()->SetActive(false);
  board->hintBulbShine = bulbShine->gameObject();

  // The bar of an unlocked period, under the button.
  GameObject* bar = Centred("HintSlider", image, {0, -72}, {84, 14})->gameObject();
  auto* back = bar->AddComponent<Image>();
  back->sprite = "ui/hint_bar_back";
  back->raycastTarget = false;
  GameObject* fillArea = Stretch("FillArea", bar)->gameObject();
  RectTransform* fill = Stretch("Fill", fillArea);
  auto* fillImg = fill->gameObject()->AddComponent<Image>();
  fillImg->sprite = "ui/hint_bar_fill";
  fillImg->raycastTarget = false;
  auto* slider = bar->AddComponent<Slider>();
  slider->interactable = false;
  slider->fillRect = fill;
  slider->SetValueWithoutNotify(0);
  bar->SetActive(false);
  board->hintSlider = bar;

  Image* counter = Picture("HintCounter", image, "ui/counter_badge", {40, 40}, {44, 44});
  counter->gameObject()->SetActive(false);
  board->hintCounter = counter->gameObject();
  board->hintCounterText = Label("Text", counter->gameObject(), {0, 1}, {40, 36}, 24);
  board->hintCounterText->font = "titan";
}

void BuildBoardPopUps(GameObject* canvas, GameObject* owner, BoardManager* board) {
  // The reward offer: a sentence, skip and watch; its background closes it.
  PopUp reward = MakePopUp("Reward", canvas, {340, 300}, [board] { board->CloseRewardScreen(); });
  GameObject* offer = Centred("Offer", reward.body, {0, 40}, {320, 140})->gameObject();
  board->rewardSentence = Label("Sentence", offer, {0, 0}, {290, 120}, 22);
  board->rewardSentence->horizontalOverflow = HorizontalWrapMode::Wrap;
  Picture("Bulb", offer, "ui/btn_hint_unlocked", {0, 95}, {84, 84});
  Picture("Video", offer, "menus/btn_play", {46, 72}, {50, 24});  // a play badge on the bulb
  PillButton("Skip", reward.body, {-78, -92}, 140, &board->skipText, [board] { board->CloseRewardScreen(); });
  PillButton("Watch", reward.body, {78, -92}, 140, &board->watchText, [board] { board->LaunchVideoReward(); });
  board->rewardContainer = reward.container;
  board->rewardBG = reward.bg;
  board->rewardBody = reward.body;

  // Settings: sound, music and the tutorial.
  auto* pause = owner->AddComponent<CorePauseMenu>();
  board->pauseMenu = pause;
  PopUp settings = MakePopUp("Settings", canvas, {340, 400}, [board] { board->CloseSettings(); });
  board->optionsTitle = Label("OptionsTitle", settings.body, {0, 148}, {250, 56}, 40);
  GameObject* sound = SwitchRow(settings.body, "ButtonSound", 62, "settings/sound_on", &board->soundText,
                                [pause] { pause->ToggleSound(); });
  GameObject* music = SwitchRow(settings.body, "ButtonMusic", -20, "settings/music_on", &board->musicText,
                                [pause] { pause->ToggleMusic(); });
  GameObject* tutorial = SwitchRow(settings.body, "ButtonTutorial", -102, "menus/btn_tuto", &board->tutorialText,
                                   [pause] { pause->OpenTutorials(); });
  PictureButton("ButtonClose", settings.body, "menus/btn_close", {150, 182}, {64, 64}, [board] { board->CloseSettings(); });
  pause->soundImg = sound->GetChild(0)->GetComponent<Image>();
  pause->musicImg = music->GetChild(0)->GetComponent<Image>();
  board->settingsContainer = settings.container;
  board->settingsBG = settings.bg;
  board->settingsBody = settings.body;
  board->soundButton = sound;
  board->musicButton = music;
  board->tutorialButton = tutorial;

  // The first-tutorial offer of a fresh install: child 1 skips, child 2 opens the tutorial.
  PopUp first = MakePopUp("TutoFirst", canvas, {340, 260}, nullptr);
  board->tutoFirstTitle = Label("Title", first.body, {0, 60}, {280, 56}, 36);
  PictureButton("Skip", first.body, "menus/btn_close", {-70, -50}, {84, 84}, [board] { board->CloseFirstTuto(true); });
  PictureButton("See", first.body, "menus/btn_tuto", {70, -50}, {84, 84}, [board] { board->CloseFirstTuto(false); });
  board->tutoFirstContainer = first.container;
  board->tutoFirstBG = first.bg;
  board->tutoFirstBody = first.body;

  // The rating: five stars, then the send button.
  PopUp rate = MakePopUp("RateUs", canvas, {340, 330}, nullptr);
  board->rateTitle = Label("Title", rate.body, {0, 114}, {280, 64}, 34);
  board->rateSentence = Label("Sentence", rate.body, {0, 46}, {290, 70}, 22);
  board->rateSentence->horizontalOverflow = HorizontalWrapMode::Wrap;
  GameObject* stars = Centred("Stars", rate.body, {0, -26}, {300, 60})->gameObject();
  for (int i = 0; i < 5; ++i) {
    PictureButton("Star" + std::to_string(i), stars, "win/star_slot", {-116.f + 58.f * static_cast<float>(i), 0}, {54, 54},
                  [board, i] { board->UpdateStarsRateUs(i); });
  }
  board->rateUsStars = stars;
  board->rateUsButton = PillButton("Send", rate.body, {0, -108}, 200, &board->rateButtonText, [board] { board->ClickOnRateUsBtn(); });
  PictureButton("ButtonClose", rate.body, "menus/btn_close", {150, 147}, {64, 64}, [board] { board->CloseRateUsPopUp(true); });
  board->rateUsContainer = rate.container;
  board->rateUsBG = rate.bg;
  board->rateUsBody = rate.body;

  // The thanks: its background is its close button.
  PopUp thanks = MakePopUp("AfterRate", canvas, {320, 200}, [board] { board->CloseAfterRateUsPopUp(); });
  board->rateThanks = Label("Thanks", thanks.body, {0, 0}, {280, 140}, 26);
  board->rateThanks->horizontalOverflow = HorizontalWrapMode::Wrap;
  board->afterRateContainer = thanks.container;
  board->afterRateBG = thanks.bg;
  board->afterRateBody = thanks.body;

  // Beyond the catalogue: more levels are on their way. No text table has words for it, so the
  // card says it with the game's emblem alone, in every language.
  Image* soon = Picture("ComingSoon", canvas, "menus/card", {0, 40}, {260, 220});
  Picture("Emblem", soon->gameObject(), "menus/emblem", {0, 0}, {150, 136});
  soon->gameObject()->SetActive(false);
  board->comingSoonContainer = soon->gameObject();

  // The debug panel: no text table has its words, so they are the developer's own.
  GameObject* debug = Stretch("DebugContainer", canvas)->gameObject();
  auto* debugBG = Stretch("DebugBG", debug)->gameObject()->AddComponent<Image>();
  debugBG->color = {0.02f, 0.01f, 0.08f, 0.6f};
  debugBG->gameObject()->AddComponent<Button>()->onClick.AddListener([board] { board->CloseDebugContainer(); });
  Image* debugBody = Picture("DebugBody", debug, "menus/card", {0, 40}, {300, 360});
  debugBody->raycastTarget = true;
  Text* debugTitle = Label("Title", debugBody->gameObject(), {0, 138}, {240, 44}, 30);
  debugTitle->font = "noto";
  debugTitle->text = "Debug";
  const struct {
    const char* name;
    const char* text;
  } openers[] = {{"RewardOffer", "Reward offer"}, {"FirstTutorial", "First tutorial"}, {"UnlockNotice", "Unlock notice"},
                 {"Rating", "Rating"}};
  for (int pos = 0; pos < 4; ++pos) {
    Text* label = nullptr;
    PillButton(openers[pos].name, debugBody->gameObject(), {0, 72 - 64.f * static_cast<float>(pos)}, 220, &label,
               [board, pos] { board->OpenFromDebug(pos); });
    label->font = "noto";
    label->fontSize = 20;
    label->text = openers[pos].text;
  }
  debug->SetActive(false);
  board->DebugContainer = debug;
  board->debugBody = debugBody->gameObject();

  TutorialManager* tm = BuildTutorialPopUp(canvas, owner, tutorial);
  pause->openTutorial = [tm] { tm->OpenTutorial(); };
  board->tm = tm;
}

}  // namespace kavo
