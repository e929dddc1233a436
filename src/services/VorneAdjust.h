#pragma once
// Attribution: starts the attribution SDK with the analytics instance id as its external device
// id, turns a reported attribution into an analytics user property (by network), sends
// purchases with their net revenue, and keeps the level events of the remote configuration.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AttributionSdk.h"
#include "services/VorneAdjustLevelEvent.h"

namespace vorne {

class VorneSdk;

class VorneAdjust {
 public:
  explicit VorneAdjust(VorneSdk* sdk) : _vorneSdk(sdk) {}

  void InitializeAdjust();
  void SetLevelEvents(VorneAdjustLevelEventContainer container) { _levelEventContainer = std::move(container); }
  const std::optional<VorneAdjustLevelEventContainer>& LevelEvents() const { return _levelEventContainer; }
  // revenue in micro-units of the currency.
  void OnIAP(const std::string& productID, double revenue, const std::string& currency, const std::string& transactionId);

  // An event of the game's own, sent to the attribution SDK as it is (the main menu's Play).
  static void TrackEvent(const std::string& token,
                         const std::vector<std::pair<std::string, std::string>>& callbackParameters);

  // The user property an attribution gives (name, value), if any.
  static std::optional<std::pair<std::string, std::string>> PropertyFor(const platform::Attribution& attribution);

 private:
  void OnAttributionChanged(const platform::Attribution& attribution);
  VorneSdk* _vorneSdk;
  std::optional<VorneAdjustLevelEventContainer> _levelEventContainer;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // drops callbacks that outlive this
};

}  // namespace vorne
