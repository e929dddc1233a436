#pragma once
// What the publisher says about app versions in the remote value "force_update_info": the
// newest version, the store page, how many days apart optional prompts come, and for each
// version concerned whether its update is compulsory, optional or not asked for. Members are
// matched by name, missing ones keep their defaults and enums are whole numbers; a member of the
// wrong kind keeps its default and is named among the problems. Only the Android half is read
// by the update check; the iOS half is kept for the record.
//
// Versions are dotted digits. They are ordered part by part, a missing part counting as 0, so
// 2.0.0 is newer than 1.10.0 and 1.1.0 is older than 11.0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorne {

enum class ForceUpdateType : std::int32_t { None = 0, ForceUpdate = 1, OptionalUpdate = 2 };

struct AppVersionInfo {
  std::string Version;
  vorne::ForceUpdateType ForceUpdateType = vorne::ForceUpdateType::None;
};

struct UpdateInfoAndroid {
  std::string NewerVersionAvailable;
  std::string StoreLink;
  std::int32_t OptionnalUpdateRepeatDayInterval = 0;
  std::vector<AppVersionInfo> AndroidVersionInfos;
};

struct UpdateInfoIOS {
  std::string NewerVersionAvailable;
  std::int32_t MinIOSVersion = 0;
  std::string StoreLink;
  std::int32_t OptionnalUpdateRepeatDayInterval = 0;
  std::vector<AppVersionInfo> IosVersionInfos;
};

struct UpdateInfoReading;

struct UpdateInfo {
  vorne::UpdateInfoIOS UpdateInfoIOS;
  vorne::UpdateInfoAndroid UpdateInfoAndroid;

  static UpdateInfoReading Read(const std::string& text);
};

struct UpdateInfoReading {
  std::optional<UpdateInfo> info;      // nothing when the text is no JSON or no object
  std::string notJson;                 // the reader's reason when the text is no JSON
  std::vector<std::string> problems;   // members of the wrong kind, each kept at its default
};

// The publisher's authoring record for "force_update_info"; nothing of it runs in the app.
struct SDKVorneUpdateGenerator {};

// The parts of a dotted version; nothing when the text is empty or holds anything but digits
// and dots, or a part beyond a 32-bit number.
std::optional<std::vector<std::int32_t>> VersionParts(const std::string& version);
// Below 0 when a is older than b, 0 when they are the same version, above 0 when a is newer.
int CompareVersions(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b);

}  // namespace vorne
