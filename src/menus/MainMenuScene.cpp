// The "MainMenu" scene: title, stars, Play, settings and tutorial buttons, the settings
// pop-up and the launch backdrop.
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/MainSettingsManager.h"
#include "menus/MenuManager.h"
#include "menus/MenuSceneParts.h"
#include "menus/MenuScenes.h"
#include "presentation/CorePauseMenu.h"
#include "presentation/TutorialManager.h"
#include "presentation/TutorialPopUp.h"

namespace kavo {
using namespace engine;
using namespace menus;

namespace {

// One of the three decorative stars: a holder with the star as child 0.
GameObject* DecorativeStar(GameObject* row, const std::string& name, Vector2 pos, float size) {
  // The star is a child of its own so that two scales can work at once: MenuManager sets the
  // screen's scale on the holder and runs the entry and exit animation on child 0.
  GameObject* holder = Element(name, row, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {size, size})->gameObject();
  Picture("Star", holder, "win/star", {}, {size, size});
  return holder;
}

// A row of the settings card: a round switch and its label.
GameObject* SwitchRow(GameObject* body, const std::string& name, float y, const std::string& sprite, Text** label,
                      std::function<void()> onClick) {
  // The switch is centred at x -95 and 84 wide, so it ends at -53; the label is centred at 45 and
  // 170 wide, so it starts at -40, which leaves 13 units between them. The label goes back through
  // the pointer because its text is set later, with the language.
  GameObject* button = ButtonWithPicture(name, body, {0.5f, 0.5f}, {-95, y}, {84, 84}, sprite, {84, 84}, std::move(onClick));
  *label = Label(name + "Text", body, {45, y}, {170, 44}, 26, TextAnchor::MiddleLeft);
  return button;
}

// A white pill button of the settings card with a label, and an icon on its left when given.
Text* PillButton(GameObject* body, const std::string& name, float y, const std::string& icon, std::function<void()> onClick) {
  GameObject* b = ButtonWithPicture(name, body, {0.5f, 0.5f}, {0, y}, {236, 66}, "menus/btn_pill", {236, 66},
                                    std::move(onClick));
  // Child 0 is the picture that ButtonWithPicture made. Text and icon hang from it, so they follow
  // any scale put on the picture.
  GameObject* picture = b->GetChild(0);
  // With an icon the text moves right by 18 and narrows to 160, so it starts at 18 - 80 = -62. The
  // icon, 40 wide around -86, ends at -66 and stays clear of it.
  const float textX = icon.empty() ? 0 : 18;
  if (!icon.empty()) Picture("Icon", picture, icon, {-86, 2}, {40, 40});
  Text* t = Label("Text", picture, {textX, 2}, {icon.empty() ? 200.f : 160.f, 40}, 26, TextAnchor::MiddleCenter,
                  Color::Hex(0x3b3680));
  // Label gives its text a dark shadow, which would only blur dark letters on a white pill.
  t->GetComponent<Shadow>()->enabled = false;
  return t;
}

}  // namespace

// Objects are created from back to front, as later siblings draw over earlier ones. The button
// handlers capture the menu and pause pointers and read their fields only when pressed, so the
// fields can be filled in at the end.
void BuildMainMenuScene() {
  ScreenFrame frame = BuildScreenFrame("menus/bg");
  GameObject* canvas = frame.canvas;
  GameObject* area = frame.safeArea;

  GameObject* managerObject = GameObject::Create("MenuManager");
  auto* menu = managerObject->AddComponent<MenuManager>();
  // Created after the menu, so that its catalogue is built once the progress is loaded.
  MainSettingsManager::CreateWithShippedSets(GameObject::Create("MainSettingsManager"));

  // The heights given to the stars, title, Play and the two round buttons are starting values:
  // SizePositionSet replaces them with shares of the usable height and keeps the x of the stars,
  // title and Play.
  GameObject* stars = Element("StarContainer", area, {0.5f, 1}, {0.5f, 0.5f}, {0, -66}, {240, 90})->gameObject();
  DecorativeStar(stars, "Star0", {-70, -10}, 58);
  DecorativeStar(stars, "Star1", {0, 6}, 74);
  DecorativeStar(stars, "Star2", {70, -10}, 58);

  // MenuManager animates child 0 of the title and looks the emblem up by the path "Body/Emblem",
  // so "Body" must stay the first child and both names must stay as they are.
  GameObject* title = Element("Title", area, {0.5f, 1}, {0.5f, 0.5f}, {0, -160}, {380, 110})->gameObject();
  GameObject* titleBody = Element("Body", title, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {380, 110})->gameObject();
  Text* name = Label("Name", titleBody, {0, 6}, {380, 90}, 62);
  name->text = "Kavo Puzzle";
  auto* outline = name->gameObject()->AddComponent<Outline>();
  outline->effectColor = Color::Hex(0x2b267f, 0.9f);
  outline->effectDistance = {2.5f, -2.5f};
  Picture("Emblem", titleBody, "menus/emblem", {0, -150}, {176, 161});

  GameObject* play = ButtonWithPicture("Play", area, {0.5f, 1}, {0, -442}, {260, 120}, "menus/btn_play", {260, 120},
                                       [menu] { menu->GoToLevelMenu(); });

  auto* pause = managerObject->AddComponent<CorePauseMenu>();
  // Only this button's x counts later: SizePositionSet places the tutorial button at the opposite
  // x, here -100.
  GameObject* settingsButton = ButtonWithPicture("ButtonSettings", area, {0.5f, 1}, {100, -597}, {110, 110},
                                                 "ui/btn_settings", {120, 120}, [menu] { menu->OpenSettings(); });
  GameObject* tutoButton = ButtonWithPicture("ButtonTuto", area, {0.5f, 1}, {-100, -597}, {110, 110}, "menus/btn_tuto",
                                             {120, 120}, [pause] { pause->OpenTutorials(); });

  // The settings pop-up over everything but the launch backdrop.
  GameObject* container = Stretch("SettingsContainer", canvas)->gameObject();
  auto* backdrop = Stretch("SettingsBG", container)->gameObject()->AddComponent<Image>();
  // The alpha of 0.3 is also the value OpenSettings fades the backdrop to; change both together.
  backdrop->color = {0.02f, 0.01f, 0.08f, 0.3f};
  backdrop->gameObject()->AddComponent<Button>()->onClick.AddListener([menu] { menu->CloseSettings(); });
  // The card catches touches itself. Otherwise a tap between its buttons would reach the backdrop
  // behind it and close the pop-up.
  Image* body = Picture("SettingsBody", container, "menus/card", {0, 30}, {340, 440}, true);
  GameObject* b = body->gameObject();
  menu->optionsText = Label("OptionsTitle", b, {0, 168}, {250, 56}, 40);
  // SwitchRow writes the new label straight into the menu's field. The rows are 90 apart and 84
  // high, which leaves 6 units between the switches.
  GameObject* sound = SwitchRow(b, "ButtonSound", 88, "settings/sound_on", &menu->soundText, [pause] { pause->ToggleSound(); });
  GameObject* music = SwitchRow(b, "ButtonMusic", -2, "settings/music_on", &menu->musicText, [pause] { pause->ToggleMusic(); });
  menu->privacyText = PillButton(b, "ButtonPrivacy", -92, "", [menu] { menu->OpenPrivacySettings(); });
  menu->languageText = PillButton(b, "ButtonLanguage", -166, "menus/globe", [menu] { menu->ChangeLanguage(); });
  // The card reaches 170 to the right and 220 up from its centre, so this button, 32 to each side
  // of (150, 202), overhangs the corner by 12 and 14 units.
  ButtonWithPicture("ButtonClose", b, {0.5f, 0.5f}, {150, 202}, {64, 64}, "menus/btn_close", {64, 64},
                    [menu] { menu->CloseSettings(); });
  container->SetActive(false);

  TutorialManager* tutorial = BuildTutorialPopUp(canvas, managerObject, tutoButton);
  pause->openTutorial = [tutorial] { tutorial->OpenTutorial(); };

  // Created after both pop-ups so that it covers them. It stays inactive until MenuManager::Start
  // shows it on the first opening.
  auto* launch = Stretch("LaunchBG", canvas)->gameObject()->AddComponent<Image>();
  launch->sprite = "menus/launch";
  launch->gameObject()->SetActive(false);

  // The banner was created first in the safe area; moving it to the end draws it over the title
  // and buttons added since.
  frame.adBanner->SetAsLastSibling();

  // Child 0 is the visible picture; the switch's own Image is the transparent touch area.
  pause->soundImg = sound->GetChild(0)->GetComponent<Image>();
  pause->musicImg = music->GetChild(0)->GetComponent<Image>();

  menu->canvas = canvas;
  menu->Play = play;
  menu->Title = title;
  menu->StarContainer = stars;
  menu->LaunchBG = launch->gameObject();
  menu->ShadowBG = frame.shadowBG;
  menu->AdBanner = frame.adBanner;
  menu->musicButton = music;
  menu->soundButton = sound;
  menu->tutoButton = tutoButton;
  menu->settingsButton = settingsButton;
  menu->settingsContainer = container;
  menu->settingsBody = b;
  menu->settingsBG = backdrop->gameObject();
  menu->pauseMenu = pause;
  menu->tm = tutorial;
}

}  // namespace kavo
