#pragma once
// The platform-side reader of an older installation's preferences store. It is created by its
// class name and asked to read; it answers later, one message a frame, by method name on the
// scene object whose name it was given (see Messages): OnSharedPrefInt, OnSharedPrefLong,
// OnSharedPrefFloat, OnSharedPrefString, OnSharedPrefBool with "key:value", then
// SharedPreferenceMigrationComplete.
#include <string>

namespace platform {

class ILegacyPrefsReader {
 public:
  virtual ~ILegacyPrefsReader() = default;
  // False when no reader of that class exists on this device.
  virtual bool Create(const std::string& className) = 0;
  virtual void GetSharedPreferences(const std::string& receiverObjectName) = 0;
};

}  // namespace platform
