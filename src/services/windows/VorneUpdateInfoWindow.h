#pragma once
// The window that asks the player to install a newer version: a darkened backdrop over the
// whole screen and a panel with a title, a message and the store button; the optional layout
// adds a "later" button that closes it, the compulsory one offers no way out but the store. The
// update check builds it (Create), keeps it across scene loads, initialises it, sets it up with
// the version's entry and the store address, and opens it. Its texts come from the authored
// table assets/config/update_window.tsv through its UpdateWindowLocalizator.
//
// It draws above every screen of the game and below the stand-in adverts. The driver reads it
// with {"cmd":"state","name":"UpdateWindow"}: status, layout, texts and the buttons' rectangles
// in window pixels (origin top-left), so a test taps a button as a player would.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/ProcessState.h"
#include "services/UpdateInfo.h"
#include "services/windows/WindowImpl.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace vorne {

class UpdateWindowLocalizator;

class VorneUpdateInfoWindow : public engine::ComponentOf<VorneUpdateInfoWindow, WindowImpl> {
 public:
  static constexpr const char* kTypeName = "VorneUpdateInfoWindow";
  static constexpr const char* kObjectName = "VorneUpdateInfoWindow";
  // Above the game's canvases, below the stand-in adverts (30000).
  static constexpr int kSortingOrder = 20000;
  static constexpr const char* kTableAsset = "config/update_window.tsv";

  // Authored parts.
  engine::GameObject* _updatePanel = nullptr;
  engine::GameObject* _bg = nullptr;
  engine::Text* _tittle = nullptr;
  engine::Text* _forceUpdateMessage = nullptr;
  engine::Text* _optionalUpdateMessage = nullptr;
  engine::Button* _gotoStoreButtonOptionnal = nullptr;
  engine::Button* _gotoStoreButtonForce = nullptr;
  engine::Button* _laterButton = nullptr;
  UpdateWindowLocalizator* _localizator = nullptr;

  // The authored window on a root canvas of its own, not yet initialised.
  static VorneUpdateInfoWindow* Create();

  // Once, after Init and before Open: the texts, the layout of the entry's type and the buttons.
  void Setup(const AppVersionInfo& updateInfo, const std::string& storeLink);

  ForceUpdateType layout() const { return layout_; }
  const std::string& storeLink() const { return storeLink_; }

  void OnDestroy() override;
  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override;

  // The latest window, for the driver.
  static void Describe(const VorneUpdateInfoWindow* window, nlohmann::json& out);
  static void ResetStatics() { latest_ = nullptr; }
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("UpdateWindow", &ResetStatics, &Show);

 protected:
  void OpenInternal(bool isInteractable) override;
  void CloseInternal() override;

 private:
  void OpenStore() const;

  static inline VorneUpdateInfoWindow* latest_ = nullptr;
  ForceUpdateType layout_ = ForceUpdateType::None;
  std::string storeLink_;
};

}  // namespace vorne
