#pragma once
// The start-up scene, the first the game opens: a splash with the logo and a small progress
// indicator while the service hub starts. `Init` sets the frame rate, starts the hub and goes
// on to the main menu when the hub reports that it is ready; a hub that has not finished after
// the time-out of its settings is left to itself, logged with what it was waiting for, and the
// game goes on without the services. Until the main menu exists, "going on" opens the board,
// after the progress load and catalogue build that the main menu's first opening does.
// While a full-screen advert is up the music is muted.
//
// The scene also holds the hub (with its remote-configuration and crash-reporting parts) and
// `Analytics`, the lasting object named "CirroManager" that the platform side sends
// notifications to by name.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "platform/Messages.h"

namespace vorne {
class VorneSdk;
}

namespace app {

// The scene that comes after start-up.
inline constexpr const char* kMainMenuScene = "MainMenu";

class Init : public engine::BehaviourOf<Init> {
 public:
  static constexpr const char* kTypeName = "Init";
  float timeoutSeconds = 5;                 // from the hub's settings
  std::vector<engine::Image*> spinnerDots;  // the progress indicator, faded in turn

  void Start() override;
  void Update() override;
  void OnInitialized();
  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine TimeOut();
  void GoOn();
  bool wentOn_ = false;
  bool timedOut_ = false;
  float spin_ = 0;
  void RemapReferences(const RefMap& map) override {
    for (auto*& d : spinnerDots) d = map.MapAs(d);
  }
};

class Analytics : public engine::BehaviourOf<Analytics>, public platform::MessageReceiver {
 public:
  static constexpr const char* kTypeName = "Analytics";
  static constexpr const char* kObjectName = "CirroManager";
  static inline Analytics* instance = nullptr;
  bool remoteConfigFetched = false;
  std::string remoteConfigJSON;

  void Awake() override;
  void OnDestroy() override;
  void RemoteConfigCallback(const std::string& data);
  void ConsentGrantedCallback();
  bool ReceiveMessage(const std::string& method, const std::string& argument) override;
  void Inspect(engine::Fields& f) const override;

  static void ResetStatics() { instance = nullptr; }
  static inline const bool registered_ = engine::ProcessState::Register("Analytics", &ResetStatics);
};

// Starts the hub on its first frame, for a scene opened first that needs the services but has
// no splash to wait on them (the ad test scene); it then removes itself.
class StartServices : public engine::BehaviourOf<StartServices> {
 public:
  static constexpr const char* kTypeName = "StartServices";
  void Start() override;
};

// The hub with its remote-configuration and crash-reporting parts, and the "CirroManager"
// object, as the start-up scene holds them.
vorne::VorneSdk* BuildServiceHub();

void BuildStartupScene();

}  // namespace app
