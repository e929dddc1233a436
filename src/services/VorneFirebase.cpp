/*
 * Starts analytics through a chain of callbacks: dependency check, instance id, then the caller's
 * ready step. A stored id shortens the chain, since the SDK is not asked for one; otherwise the id
 * request's callback finishes it, with or without a usable id. waitingForId_ is true while the
 * chain runs, and _firebaseUserId is settled before collection is enabled and ready is called.
 * User properties take a separate path that compares with the preferences before sending.
 */
#include "services/VorneFirebase.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "platform/Sdk.h"
#include "services/Invariant.h"
#include "services/TaskExts.h"

namespace vorne {
namespace {

constexpr const char* kUserIdKey = "firebase_user_id";

// Strings lose their JSON quotes and other values become JSON text, so "5" and 5 both give 5.
std::string AsText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

void VorneFirebase::InitFirebase(std::function<void()> ready) {
  platform::IAnalyticsSdk& sdk = platform::Sdk::Analytics();
  sdk.SetLogLevelDebug();
  waitingForId_ = true;
  sdk.CheckAndFixDependencies(TaskExts::LogExceptionIfFaulted<platform::DependencyStatus>(
      [this, ready, life = std::weak_ptr<int>(life_)](const platform::TaskResult<platform::DependencyStatus>& task) {
        // Tested before any member is touched, because the captured this may dangle by now.
        if (life.expired()) return;
        platform::IAnalyticsSdk& sdk = platform::Sdk::Analytics();
        if (task.IsFaulted()) {
          failed_ = true;
          waitingForId_ = false;
          OnInitializationFailed.Invoke(task.exception);
          engine::Debug::Log("FirebaseError initializing Firebase: " + task.exception);
          return;
        }
        const bool stored = engine::PlayerPrefs::HasKey(kUserIdKey);
        engine::Debug::Log("Firebase Initialized has firebase id => " + BoolText(stored));
        if (stored) {
          _firebaseUserId = engine::PlayerPrefs::GetString(kUserIdKey);
          sdk.SetAnalyticsCollectionEnabled(true);
          engine::Debug::Log("FirebaseInitialized with existing id => " + _firebaseUserId);
          waitingForId_ = false;
          if (ready) ready();
          return;
        }
        // Runs whatever the id request brought, so start-up goes on even with not_set or an empty
        // id. It needs no life check, as GetFirebaseUserID makes one before calling it.
        GetFirebaseUserID([this, ready] {
          platform::Sdk::Analytics().SetAnalyticsCollectionEnabled(true);
          engine::Debug::Log("Firebase Initialized with new id => " + _firebaseUserId);
          waitingForId_ = false;
          if (ready) ready();
        });
      }));
}

void VorneFirebase::GetFirebaseUserID(std::function<void()> onComplete) {
  platform::Sdk::Analytics().GetAnalyticsInstanceId(
      TaskExts::LogExceptionIfFaulted<std::string>([this, onComplete, life = std::weak_ptr<int>(life_)](
                                                       const platform::TaskResult<std::string>& task) {
        if (life.expired()) return;
        if (task.IsFaulted() || task.IsCanceled()) {
          _firebaseUserId = "not_set";
          engine::Debug::Log("Firebase Task failed to get firebase user id, setting _firebaseUserId to not_set");
        } else if (task.result.size() > 3) {
          // Only an id of four or more characters is stored. The other branches leave the
          // preference alone, so a start that finds none asks again.
          _firebaseUserId = task.result;
          engine::Debug::Log("ADJUST_SESSION => " + _firebaseUserId);
          engine::PlayerPrefs::SetString(kUserIdKey, _firebaseUserId);
        } else {
          _firebaseUserId.clear();
          engine::Debug::Log("Firebase Failed to get firebase user id");
        }
        if (onComplete) onComplete();
      }));
}

void VorneFirebase::SetUserProperty(const nlohmann::json& jsonArray) {
  try {
    if (!jsonArray.is_array() || jsonArray.size() != 2) return;
    const std::string name = AsText(jsonArray[0]);
    const std::string value = AsText(jsonArray[1]);
    if (engine::PlayerPrefs::GetString("up_" + name, "") != value) {
      platform::Sdk::Analytics().SetUserProperty(name, value);
      // Written after the SDK call: if that call throws, the value is not marked as sent and a
      // later call tries again.
      engine::PlayerPrefs::SetString("up_" + name, value);
    }
  } catch (const std::exception& e) {
    engine::Debug::Log(std::string("Error setting user property: ") + e.what());
  }
}

}  // namespace vorne
