#pragma once
// Asks the app store whether an update of the app can really be installed, as a timed sequence
// the update check waits for. CheckerUpdateAndroid asks the store's in-app update library and
// writes what it answered to the log; a failed request counts as no update.
#include <memory>

#include "engine/Routine.h"

namespace platform {
class IStoreUpdate;
}

namespace vorne {

class CheckerUpdate {
 public:
  virtual ~CheckerUpdate() = default;
  bool IsUpdateAvailableResult() const { return _isUpdateAvailableResult; }
  // Ends once the answer is in IsUpdateAvailableResult. Without a store: no update.
  virtual engine::Routine CheckForUpdateAvailable();

 protected:
  bool _isUpdateAvailableResult = false;
};

class CheckerUpdateAndroid : public CheckerUpdate {
 public:
  CheckerUpdateAndroid();
  engine::Routine CheckForUpdateAvailable() override;

 private:
  platform::IStoreUpdate* _appUpdateManager;
};

}  // namespace vorne
