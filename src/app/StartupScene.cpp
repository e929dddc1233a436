/*
 * Shows the splash while the services start, then moves on to the main menu. BuildStartupScene
 * lays out the pictures and the ring of dots, creates the service hub and then the Init object
 * that drives the wait. Init starts the SDK and a timer together; whichever finishes first calls
 * GoOn, and wentOn_ makes the other do nothing. Analytics is a single object that outlives the
 * scene, and StartServices brings the services up without a splash or a change of scene.
 */
#include "app/StartupScene.h"

#include <cmath>

#include "board/BoardScene.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Authoring.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/MusicManager.h"
#include "services/VorneCrashlytics.h"
#include "services/VorneFirebaseRemoteConfig.h"
#include "services/VorneSdk.h"
#include "services/debugger/VorneDebuggerManager.h"
#include "state/LevelCatalogue.h"

namespace app {
using namespace engine;

namespace {

using engine::ui::Element;

constexpr int kDots = 8;
constexpr float kSpinSeconds = 0.9f;  // one turn of the indicator

// A full-screen advert silences the music until it closes, as a phone would.
void MuteMusicUnderFullScreenAds() {
  vorne::VorneSdk::OnFullScreenAd.AddListener([](bool shown) {
    // The music manager is looked up at each advert rather than captured, since it may not exist
    // yet when the listener is added.
    if (kavo::MusicManager::instance && kavo::MusicManager::instance->AS) kavo::MusicManager::instance->AS->SetMute(shown);
  });
}

}  // namespace

void Init::Start() {
  Application::targetFrameRate = 60;
  vorne::VorneSdk::Initialize();
  // The listener stays registered after this scene is left, so it holds a Ref it can test instead
  // of a bare this.
  const Ref<Init> self(this);
  vorne::VorneSdk::OnInitialized.AddListener([self] {
    if (self) self->OnInitialized();
  });
  MuteMusicUnderFullScreenAds();
  StartCoroutine(TimeOut());
}

void Init::OnInitialized() {
  // The services may report in after the time-out has already moved on; a second GoOn would load
  // the scene again.
  if (wentOn_) return;
  GoOn();
}

Routine Init::TimeOut() {
  co_await Seconds(timeoutSeconds);
  if (wentOn_) co_return;
  timedOut_ = true;
  vorne::VorneSdk* sdk = vorne::VorneSdk::Instance();
  // Without a hub there is nobody to ask, so the log line names the hub itself as the missing
  // piece.
  const std::string waiting = sdk ? sdk->WaitingFor() : "a service hub, none is in the scene";
  Debug::LogWarning("Services did not start within " + std::to_string(static_cast<int>(std::lround(timeoutSeconds))) +
                    " s (waiting for " + waiting + "); going on without them");
  GoOn();
}

void Init::GoOn() {
  wentOn_ = true;
  // The board is the fallback when no main menu is registered. The menu is then not there to load
  // the progress, so it is done here before the board opens.
  if (Runtime::Get().HasScene(kMainMenuScene)) {
    SceneManager::LoadScene(kMainMenuScene);
    return;
  }
  // Standing in for the main menu's first opening: the progress, then the catalogue.
  kavo::LevelCatalogue::LoadProgressAndBuild();
  SceneManager::LoadScene(kavo::kBoardScene);
}

void Init::Update() {
  // spin_ is the fraction of a turn done, kept below 1. Dividing the frame time by kSpinSeconds
  // keeps the speed the same at any frame rate.
  spin_ = std::fmod(spin_ + Time::deltaTime / kSpinSeconds, 1.f);
  const int n = static_cast<int>(spinnerDots.size());
  for (int i = 0; i < n; ++i) {
    // The lit dot runs round; the ones behind it fade out.
    const float behind = std::fmod(spin_ * static_cast<float>(n) - static_cast<float>(i) + static_cast<float>(n), static_cast<float>(n));
    // With 8 dots and spin_ at 0.5 the head is at dot 4, which gets alpha 1. Dot 3 is one behind
    // and gets 0.75, dot 2 gets 0.5, and from three behind on the alpha stays at 0.25. Adding n
    // before the fmod keeps its argument from going negative for dots ahead of the head.
    spinnerDots[static_cast<std::size_t>(i)]->color.a = 0.25f + 0.75f * std::max(0.f, 1.f - behind / 3.f);
  }
}

void Init::Inspect(Fields& f) const {
  f.Add("timeoutSeconds", timeoutSeconds);
  f.Add("wentOn", wentOn_);
  f.Add("timedOut", timedOut_);
}

void Analytics::Awake() {
  // The first instance wins. A later one, for example from building the hub again, removes its own
  // object and leaves the pointer alone.
  if (instance && instance != this) {
    GameObject::Destroy(gameObject());
    return;
  }
  instance = this;
  gameObject()->DontDestroyOnLoad();
  gameObject()->name = kObjectName;
}

void Analytics::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the instance that stays.
  if (instance == this) instance = nullptr;
}

void Analytics::RemoteConfigCallback(const std::string& data) {
  // Only the first delivery is kept; later ones are dropped, even if their data differs.
  if (remoteConfigFetched) return;
  remoteConfigFetched = true;
  remoteConfigJSON = data;
}

void Analytics::ConsentGrantedCallback() { Debug::Log("CONSENT GRANTED!"); }

// Maps a method name given as text to the matching callback. False tells the caller that the name
// is not known here, so a new callback needs its own branch.
bool Analytics::ReceiveMessage(const std::string& method, const std::string& argument) {
  if (method == "RemoteConfigCallback") RemoteConfigCallback(argument);
  else if (method == "ConsentGrantedCallback") ConsentGrantedCallback();
  else return false;
  return true;
}

void Analytics::Inspect(Fields& f) const {
  f.Add("remoteConfigFetched", remoteConfigFetched);
  f.Add("remoteConfigJSON", remoteConfigJSON);
}

// Creates the hub and fills in its data but does not start it: Init::Start or StartServices::Start
// calls Initialize later. The remote config and crash parts are children of the hub, while
// Analytics gets no parent and keeps itself alive from its Awake.
vorne::VorneSdk* BuildServiceHub() {
  // The hub and the parts the hub finds in the scene; they live on with the hub.
  GameObject* hubObj = GameObject::Create("VorneSdk");
  auto* hub = hubObj->AddComponent<vorne::VorneSdk>();
  hub->vorneSdkData = vorne::VorneSdkData::LoadAsset("config/vorne_sdk_data.json");
  hub->vorneSdkRemoteConfigDefault = vorne::VorneSdkRemoteConfigDefault::LoadTablesAsset("config/remote_config_defaults.json");
  GameObject::Create("VorneFirebaseRemoteConfig", hubObj)->AddComponent<vorne::VorneFirebaseRemoteConfig>();
  GameObject::Create("VorneCrashlytics", hubObj)->AddComponent<vorne::VorneCrashlytics>();
  hub->_vorneDebuggerManager = vorne::VorneDebuggerManager::Create();

  GameObject::Create("Analytics")->AddComponent<Analytics>();
  return hub;
}

void StartServices::Start() {
  Application::targetFrameRate = 60;
  vorne::VorneSdk::Initialize();
  MuteMusicUnderFullScreenAds();
  // Its work is done after one Start, so the object removes itself; the listener added above
  // captures nothing from it.
  GameObject::Destroy(gameObject());
}

void BuildStartupScene() {
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 3.8163f;
  cam->backgroundColor = Color::Hex(0x2b3f73);
  camObj->transform()->localPosition = {0, 0, -10};

  GameObject* canvasObj = Canvas::Create("Canvas");
  RectTransform* bg = Element("BG", canvasObj, {0, 0}, {}, {});
  bg->anchorMax = {1, 1};
  auto* bgImage = bg->gameObject()->AddComponent<Image>();
  bgImage->sprite = "splash_bg";
  bgImage->raycastTarget = false;

  RectTransform* logo = Element("Logo", canvasObj, {0.5f, 0.6f}, {0, 70}, {225, 120});
  auto* logoImage = logo->gameObject()->AddComponent<Image>();
  logoImage->sprite = "splash_logo";
  logoImage->preserveAspect = true;
  logoImage->raycastTarget = false;

  RectTransform* title = Element("Title", canvasObj, {0.5f, 0.6f}, {0, -40}, {360, 90});
  auto* titleText = title->gameObject()->AddComponent<Text>();
  titleText->text = "Kavo Puzzle";
  titleText->fontSize = 48;
  titleText->alignment = TextAnchor::MiddleCenter;
  titleText->raycastTarget = false;
  auto* shadow = title->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = {0.05f, 0.08f, 0.2f, 0.55f};
  shadow->effectDistance = {0, -3};

  // A ring of dots near the bottom: small, as a finished game's loading mark is.
  RectTransform* spinner = Element("Spinner", canvasObj, {0.5f, 0.16f}, {}, {44, 44});
  std::vector<Image*> dots;
  for (int i = 0; i < kDots; ++i) {
    const float a = 1.5707963f - 6.2831853f * static_cast<float>(i) / kDots;  // clockwise from the top
    // Dot 0 has an angle of a quarter turn and lands at (0, 17), the top; dot 2 has angle 0 and
    // lands at (17, 0), the right.
    RectTransform* dot = Element("Dot", spinner->gameObject(), {0.5f, 0.5f}, {17 * std::cos(a), 17 * std::sin(a)}, {9, 9});
    auto* img = dot->gameObject()->AddComponent<Image>();
    img->sprite = "splash_dot";
    img->raycastTarget = false;
    // The same alpha that Update gives an unlit dot, so the ring looks right before the first
    // frame runs.
    img->color.a = 0.25f;
    // The order matters: Update takes the index in this list as the place on the ring.
    dots.push_back(img);
  }

  // Has to come before Init is set up, because the time-out is read from the hub's data.
  vorne::VorneSdk* hub = BuildServiceHub();

  auto* init = GameObject::Create("Init")->AddComponent<Init>();
  init->timeoutSeconds = hub->vorneSdkData.STARTUP_TIMEOUT_SECONDS;
  init->spinnerDots = dots;
}

}  // namespace app
