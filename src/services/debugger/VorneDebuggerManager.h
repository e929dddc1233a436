#pragma once
// The service debugger: a hidden window of the kit listing, in a scrolling column of titled
// blocks, the app's identity, the versions of the kit and of the outside SDKs, which of the
// hub's components exist, and the state of attribution and remote configuration. The hub
// builds it once, after its first remote fetch, with the values of that moment; the gesture
// watcher (VorneDebuggerTrigger) opens it. While it is open the banner is hidden, and it comes
// back on closing if it showed before.
//
// The window lives in the hub's scene and lasts with it; a later copy removes itself. Its
// buttons close it, open the mediation SDK's own debugger and open the ad test scene.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ProcessState.h"
#include "platform/AnalyticsSdk.h"
#include "services/windows/WindowImpl.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace vorne {

class VorneDebuggerBloc;

class VorneDebuggerManager : public engine::ComponentOf<VorneDebuggerManager, WindowImpl> {
 public:
  static constexpr const char* kTypeName = "VorneDebuggerManager";
  static constexpr const char* kObjectName = "VorneDebugger";
  static constexpr const char* kAdTestScene = "AdTestScene";
  // Above the game's screens and the update prompt (the publisher may need it while a
  // compulsory update blocks the game), under the stand-in's full-screen adverts.
  static constexpr int kSortingOrder = 25000;

  // The window as the hub's scene authors it: a root canvas, drawn and touched only once opened.
  static VorneDebuggerManager* Create();

  static VorneDebuggerManager* Instance() { return instance_; }

  // Authored.
  VorneDebuggerBloc* _blocTemplate = nullptr;       // inactive, copied for each block
  engine::RectTransform* _scrollParent = nullptr;   // the scrolling column
  engine::ScrollRect* _scrollRect = nullptr;
  engine::RectTransform* _safeArea = nullptr;       // header, column and buttons stay inside it

  bool _bannerStatusOnOpen = false;

  // Builds every block and row from the values of this moment.
  void SetupDebugger();
  // Stacks the blocks by their heights and sizes the column; the column goes back to its top.
  void RecomputeLayout();
  void OpenMaxMediationDebuggger();
  void OpenAdTestScene();

  std::vector<VorneDebuggerBloc*> Blocs() const;

  // "Success", or in red the status and, on the next line, the failure reason's name.
  static std::string FetchStatusText(const platform::FetchInfo& info);

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override;

  static void ResetStatics() { instance_ = nullptr; }
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("VorneDebugger", &ResetStatics, &Show);

 protected:
  void OpenInternal(bool isInteractable) override;
  void CloseInternal() override;

 private:
  VorneDebuggerBloc* AddBloc(const std::string& title);
  void FitSafeArea();

  static inline VorneDebuggerManager* instance_ = nullptr;
};

}  // namespace vorne
