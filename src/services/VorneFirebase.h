#pragma once
// Analytics identity: starts the analytics SDK, obtains its instance id once (kept under
// "firebase_user_id" and reused on every later start without asking) and hands start-up on to
// the hub's ready step. Also sets analytics user properties, skipping a value equal to the one
// last sent (kept under "up_" + name).
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Event.h"

namespace vorne {

class VorneFirebase {
 public:
  // Raised with the message of a failed start; start-up then stops there.
  engine::Event<const std::string&> OnInitializationFailed;

  const std::string& FirebaseUserId() const { return _firebaseUserId; }
  bool failed() const { return failed_; }
  bool waitingForId() const { return waitingForId_; }

  // Ends by calling `ready` (the hub's ready step) or by raising OnInitializationFailed.
  void InitFirebase(std::function<void()> ready);
  void GetFirebaseUserID(std::function<void()> onComplete);
  // From a two-element array [name, value]; anything else does nothing.
  void SetUserProperty(const nlohmann::json& jsonArray);

 private:
  std::string _firebaseUserId;
  bool failed_ = false;
  bool waitingForId_ = false;
  // Answers that arrive after this object is gone are dropped.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vorne
