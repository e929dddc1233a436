/*
 * Carries older stored preferences over into PlayerPrefs. Init obtains the platform's reader and
 * must succeed before ReadSharedPreferences can ask it for the values. Each value comes in through
 * ReceiveMessage as a method name and a "key:value" text, which the matching handler splits,
 * checks and stores. The completion message then tells VorneSdk, once, that the migration is over.
 */
#include "services/SharedPreferencesConverter.h"

#include <optional>
#include <utility>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "platform/Sdk.h"
#include "services/Invariant.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

using engine::PlayerPrefs;

// "key:value", split at the first ":" and read up to the next one. Nothing (logged) when there
// is no ":".
std::optional<std::pair<std::string, std::string>> Split(const std::string& data, const char* handler) {
  const auto colon = data.find(':');
  if (colon == std::string::npos) {
    engine::Debug::LogError(std::string(handler) + ": no key and value in \"" + data + "\"");
    return std::nullopt;
  }
  std::string value = data.substr(colon + 1);
  // Anything from a second ":" on is dropped: "session:5:x" gives the key "session" and the value
  // "5". An empty key or value passes through, so the handlers must cope with both.
  if (const auto next = value.find(':'); next != std::string::npos) value.resize(next);
  return std::pair{data.substr(0, colon), value};
}

void NotNumber(const char* handler, const std::string& key, const std::string& value) {
  engine::Debug::LogError(std::string(handler) + ": the value of " + key + " is not a number: " + value);
}

}  // namespace

void SharedPreferencesConverter::Init() { Init(kReaderClass); }

void SharedPreferencesConverter::Init(const std::string& pluginName) {
  platform::ILegacyPrefsReader& reader = platform::Sdk::LegacyPrefs();
  if (reader.Create(pluginName)) {
    // The reader belongs to the platform and is only pointed to here. The null set on failure is
    // what ReadSharedPreferences tests, and it also forgets a reader from an earlier successful
    // Init.
    _pluginInstance = &reader;
    engine::Debug::Log("Plugin instance created successfully");
  } else {
    _pluginInstance = nullptr;
    engine::Debug::LogError("Failed to create plugin instance");
  }
}

void SharedPreferencesConverter::ReadSharedPreferences() {
  if (!_pluginInstance) {
    engine::Debug::LogError("SharedPreferencesConverter has no reader; the older preferences cannot be read");
    return;
  }
  // Only this object's name is handed over and nothing is returned; the values are taken in by the
  // handlers below.
  _pluginInstance->GetSharedPreferences(gameObject()->name);
}

void SharedPreferencesConverter::OnSharedPrefInt(const std::string& data) {
  const auto kv = Split(data, "OnSharedPrefInt");
  if (!kv) return;
  const auto& [key, value] = *kv;
  if (key == "install_t") {
    // Kept as text without parsing, so it is not held to the 32-bit range that ParseInt sets for
    // "session". OnSharedPrefLong writes the same key in the same form, and the later message
    // wins.
    PlayerPrefs::SetString("install_t", value);
    engine::Debug::Log("Migrating Install Time: " + value);
  } else if (key == "session") {
    const std::optional<std::int32_t> n = ParseInt(value);
    // Leaves before SetInt, so a malformed value does not overwrite a session count already
    // stored. Keys other than these two are ignored without a log line.
    if (!n) return NotNumber("OnSharedPrefInt", key, value);
    PlayerPrefs::SetInt("session", *n);
    engine::Debug::Log("Migrating Session: " + value);
  }
}

void SharedPreferencesConverter::OnSharedPrefFloat(const std::string& data) {
  const auto kv = Split(data, "OnSharedPrefFloat");
  if (!kv) return;
  const std::optional<float> f = ParseFloat(kv->second);
  if (!f) return NotNumber("OnSharedPrefFloat", kv->first, kv->second);
  // Unlike the whole-number and text handlers, this one stores whatever key it is sent.
  PlayerPrefs::SetFloat(kv->first, *f);
}

void SharedPreferencesConverter::OnSharedPrefLong(const std::string& data) {
  const auto kv = Split(data, "OnSharedPrefLong");
  if (!kv) return;
  const auto& [key, value] = *kv;
  engine::Debug::Log("Set PlayerPrefs Long: " + key + " = " + value);
  // Only this key is stored; others end with the log line above.
  if (key == "install_t") {
    PlayerPrefs::SetString("install_t", value);
    engine::Debug::Log("Migrating Install Time: " + value);
  }
}

void SharedPreferencesConverter::OnSharedPrefString(const std::string& data) {
  const auto kv = Split(data, "OnSharedPrefString");
  if (!kv) return;
  const auto& [key, value] = *kv;
  engine::Debug::Log("Set PlayerPrefs String: " + key + " = " + value);
  // The value has already been cut at its first ":", so a day text containing a time would keep
  // only the part before it.
  if (key == "first_open_day") {
    PlayerPrefs::SetString("first_open_day", value);
    engine::Debug::Log("Migrating First Open Day: " + value);
  }
}

void SharedPreferencesConverter::OnSharedPrefBool(const std::string& data) {
  const auto kv = Split(data, "OnSharedPrefBool");
  if (!kv) return;
  // Switches are expected as whole numbers: "1" is stored as 1, while "true" is logged and
  // skipped. The number is not limited to 0 and 1, and any key is accepted.
  const std::optional<std::int32_t> n = ParseInt(kv->second);
  if (!n) return NotNumber("OnSharedPrefBool", kv->first, kv->second);
  PlayerPrefs::SetInt(kv->first, *n);
  engine::Debug::Log("Set PlayerPrefs Bool: " + kv->first + " = " + std::to_string(*n));
}

void SharedPreferencesConverter::SharedPreferenceMigrationComplete(const std::string&) {
  engine::Debug::Log("SharedPreference Migration Complete");
  // A reader that reports twice must not start the services twice.
  if (completed_) return;
  // Set before the call below, so a second report arriving while that call is still running also
  // stops at the test above.
  completed_ = true;
  if (VorneSdk* sdk = VorneSdk::Instance()) sdk->OnSharedPrefsMigrationComplete();
}

// Matches the method name exactly. True means only that the name is known; a handler that refused
// its argument still gives true, with the reason in the log.
bool SharedPreferencesConverter::ReceiveMessage(const std::string& method, const std::string& argument) {
  if (method == "OnSharedPrefInt") OnSharedPrefInt(argument);
  else if (method == "OnSharedPrefFloat") OnSharedPrefFloat(argument);
  else if (method == "OnSharedPrefLong") OnSharedPrefLong(argument);
  else if (method == "OnSharedPrefString") OnSharedPrefString(argument);
  else if (method == "OnSharedPrefBool") OnSharedPrefBool(argument);
  else if (method == "SharedPreferenceMigrationComplete") SharedPreferenceMigrationComplete(argument);
  else return false;
  return true;
}

void SharedPreferencesConverter::Inspect(engine::Fields& f) const {
  // Turns false again when a later Init fails.
  f.Add("pluginCreated", _pluginInstance != nullptr);
  f.Add("completed", completed_);
}

}  // namespace vorne
