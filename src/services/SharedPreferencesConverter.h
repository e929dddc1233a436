#pragma once
// Preferences migration: on a start that finds no install time, copies the kit's values of an
// older installation (install time, launch count, first open day, and any float or switch)
// from the platform's own preferences store into the player preferences. The platform-side
// reader answers by messages by name on this component's object, one entry at a time, then
// reports completion, upon which the hub goes on with its start-up.
#include <string>

#include "engine/Behaviour.h"
#include "platform/LegacyPrefsReader.h"
#include "platform/Messages.h"

namespace vorne {

class SharedPreferencesConverter : public engine::BehaviourOf<SharedPreferencesConverter>,
                                   public platform::MessageReceiver {
 public:
  static constexpr const char* kTypeName = "SharedPreferencesConverter";
  static constexpr const char* kReaderClass = "com.vornesdk.sharedprefsreader.sharedprefsreader";

  void Init();
  void Init(const std::string& pluginName);
  void ReadSharedPreferences();

  void OnSharedPrefInt(const std::string& data);
  void OnSharedPrefFloat(const std::string& data);
  void OnSharedPrefLong(const std::string& data);
  void OnSharedPrefString(const std::string& data);
  void OnSharedPrefBool(const std::string& data);
  void SharedPreferenceMigrationComplete(const std::string& data);

  bool ReceiveMessage(const std::string& method, const std::string& argument) override;
  void Inspect(engine::Fields& f) const override;

 private:
  platform::ILegacyPrefsReader* _pluginInstance = nullptr;
  bool completed_ = false;
};

}  // namespace vorne
