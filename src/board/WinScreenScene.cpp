/*
 * Assembles the win screen as a tree of canvas elements and stores pointers to its parts in the
 * board's fields. A full-size backdrop lies behind a card with stars, texts, counters and the
 * continue button, while a switched-off holder keeps the templates. The unlock notice is a sibling
 * of the win tree, not a child, so each can be switched on without the other.
 */
#include "board/WinScreenScene.h"

#include <string>

#include "board/BoardManager.h"
#include "board/SceneParts.h"
#include "board/ShinyStar.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/ParticleUI.h"
#include "presentation/ScreenParts.h"

namespace kavo {
using namespace engine;

namespace {

const Color kGold = Color::Hex(0xffd45a);
using parts::Label;
using parts::Picture;

// One of the three counters under the texts: a title over a number.
GameObject* Tile(const std::string& name, GameObject* parent, float x) {
  // The callers place tiles at x -102, 0 and 102; with a width of 96 that leaves a gap of 6
  // between neighbours.
  auto* img = Picture(name, parent, "win/tile", {x, -85}, {96, 78});
  return img->gameObject();
}

}  // namespace

void BuildWinScreen(GameObject* canvas, BoardManager* board) {
  GameObject* win = scene::Stretch("WinContainer", canvas)->gameObject();

  RectTransform* bgRect = scene::Stretch("WinBG", win);
  auto* bg = bgRect->gameObject()->AddComponent<Image>();
  bg->color = Color::Hex(0x05041a);  // takes touches: nothing under the win screen reacts

  GameObject* body = Picture("WinBody", win, "win/body", {600, 30}, {340, 480})->gameObject();

  // Three star places on the card's glow, the middle one a little higher.
  const Vector2 placePos[3] = {{-96, 158}, {0, 176}, {96, 158}};
  // The outer two lean by the same angle in opposite directions.
  const float placeTurn[3] = {12, 0, -12};
  GameObject* stars = scene::Centred("Stars", body, {}, {340, 480})->gameObject();
  // The loop index is also the index in winStars: 0 is the left star at x -96, 2 the right one at
  // x 96. The list is appended to, so it has to be empty on entry.
  for (int i = 0; i < 3; ++i) {
    Image* place = Picture("Star" + std::to_string(i), stars, "win/star_slot", placePos[i], {84, 84});
    place->transform()->localRotation = placeTurn[i];
    board->winStars.push_back(place->gameObject());
  }

  // Texts: child 0 the title, child 1 the percentage and the two sentences, then the crown.
  GameObject* texts = scene::Centred("WinTexts", body, {0, 22}, {320, 200})->gameObject();
  board->winTextContainer = texts;
  board->winTitle = Label("WinTitle", texts, {0, 84}, {300, 44}, 30);
  GameObject* sentences = scene::Centred("Sentences", texts, {}, {320, 200})->gameObject();
  // One group over the percentage and both sentences lets them fade together; the title and the
  // crown hang from the parent and are not affected.
  sentences->AddComponent<CanvasGroup>();
  board->winPercent = Label("WinPercent", sentences, {-18, 30}, {170, 50}, 40, TextAnchor::MiddleCenter, kGold);
  board->winSentence1 = Label("WinSentence1", sentences, {0, -8}, {300, 28}, 20);
  board->winSentence2 = Label("WinSentence2", sentences, {0, -32}, {300, 28}, 20);
  // The percentage box spans x -103 to 67 and the crown 59 to 105, so the pair looks centred
  // although neither part is.
  board->crown = Picture("Crown", texts, "win/crown", {82, 26}, {46, 38})->gameObject();

  // Moves, hints and the time.
  GameObject* moves = Tile("Moves", body, -102);
  board->moveTitle = Label("MoveTitle", moves, {0, 19}, {88, 24}, 16);
  board->movesText = Label("MovesText", moves, {0, -10}, {88, 36}, 28, TextAnchor::MiddleCenter, kGold);
  GameObject* hints = Tile("Hints", body, 0);
  board->hintTitle = Label("HintTitle", hints, {0, 19}, {88, 24}, 16);
  board->hintsText = Label("HintsText", hints, {0, -10}, {88, 36}, 28, TextAnchor::MiddleCenter, kGold);
  GameObject* time = Tile("Time", body, 102);
  Picture("Clock", time, "win/clock", {0, 19}, {24, 24});
  // Minutes align right and seconds align left, so the digits stay against the colon whatever
  // their width.
  board->minutesText = Label("Minutes", time, {-19, -10}, {34, 36}, 28, TextAnchor::MiddleRight, kGold);
  board->pointsText = Label("Points", time, {0, -9}, {10, 36}, 28, TextAnchor::MiddleCenter, kGold);
  board->pointsText->text = ":";
  board->secondsText = Label("Seconds", time, {19, -10}, {34, 36}, 28, TextAnchor::MiddleLeft, kGold);

  // The continue button grows in once the stars are shown.
  Image* cont = Picture("ButtonContinue", body, "win/btn_continue", {0, -184}, {220, 73});
  cont->raycastTarget = true;
  auto* continueButton = cont->gameObject()->AddComponent<Button>();
  continueButton->targetGraphic = cont;
  // The listener holds the bare board pointer, so the board must live as long as this button can
  // be clicked.
  continueButton->onClick.AddListener([board] { board->ContinueBtn(); });
  board->continueText = Label("Text", cont->gameObject(), {0, 3}, {180, 40}, 28);
  board->continueButton = cont->gameObject();

  // Templates, never shown themselves.
  GameObject* templates = scene::Centred("WinTemplates", win, {}, {})->gameObject();
  templates->SetActive(false);
  Image* big = Picture("BigShinyStar", templates, "win/star", {}, {70, 70});
  auto* shiny = big->gameObject()->AddComponent<ShinyStar>();
  // The band starts at 130, ShinyStar's default top. With the default speed of 400 it covers the
  // 260 units down to -130 in 0.65 seconds.
  GameObject* band = scene::Centred("Shine", big->gameObject(), {0, 130}, {80, 26})->gameObject();
  band->AddComponent<RectMask>();
  // This must stay the band's first child, the one ShinyStar holds still while the band moves.
  Image* lit = Picture("Lit", band, "win/star_white", {}, {80, 80});
  lit->color = {1, 1, 1, 0.6f};
  shiny->shine = band;
  board->bigShinyStar = big->gameObject();
  board->particleEmitter = ParticleUI::CreateEmitterTemplate(templates);

  board->winContainer = win;
  board->winBG = bgRect->gameObject();
  board->winBody = body;
  win->SetActive(false);

  // The notice of a pack opened by this win hangs from the top edge, above the win screen.
  RectTransform* unlock = scene::Element("UnlockContainer", canvas, {0.5f, 1}, {0.5f, 1}, {0, 100}, {320, 96});
  Picture("Ribbon", unlock->gameObject(), "win/unlock", {}, {320, 96});
  board->unlockTitle = Label("UnlockTitle", unlock->gameObject(), {36, 19}, {220, 26}, 20, TextAnchor::MiddleLeft);
  board->unlockText = Label("UnlockText", unlock->gameObject(), {36, -11}, {220, 34}, 28, TextAnchor::MiddleLeft);
  board->UnlockContainer = unlock->gameObject();
  unlock->gameObject()->SetActive(false);
}

}  // namespace kavo
