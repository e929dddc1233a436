#pragma once
// Remote parameters: typed (switch, float, text, whole number) values under keys, with their
// defaults in authored tables and their live values fetched once per start. The tables are
// merged in list order, duplicates side by side, so an earlier table's default wins a getter
// while a remote value updates every entry of its key.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/VorneAdjustLevelEvent.h"

namespace vorne {

struct RemoteConfigParameterBase {
  std::string Key;
};
struct RemoteConfigBoolParameter : RemoteConfigParameterBase {
  bool Value = false;
};
struct RemoteConfigFloatParameter : RemoteConfigParameterBase {
  float Value = 0;
  bool FromRemoteStringToFloat = false;  // read the remote text and parse it
};
struct RemoteConfigStringParameter : RemoteConfigParameterBase {
  std::string Value;
};
struct RemoteConfigIntParameter : RemoteConfigParameterBase {
  std::int32_t Value = 0;
};

struct RemoteConfigDataList {
  std::vector<RemoteConfigBoolParameter> BoolParameters;
  std::vector<RemoteConfigFloatParameter> FloatParameters;
  std::vector<RemoteConfigStringParameter> StringParameters;
  std::vector<RemoteConfigIntParameter> IntParameters;
};

// One authored table of defaults.
class VorneSdkRemoteConfigDefault {
 public:
  std::string name;
  RemoteConfigDataList _configData;

  // A fresh copy carrying key and value only (the float text-parsing flag stays behind).
  RemoteConfigDataList GetRemoteConfigDataList() const { return FethAllParameters(); }
  RemoteConfigDataList FethAllParameters() const;

  // The tables of a JSON file: {"tables":[{"name":..., "bool":[{"key":..,"value":..}],
  // "float":[...], "string":[...], "int":[...]}]}. Nothing, with `problem` set, when the
  // text is no such file.
  static std::optional<std::vector<VorneSdkRemoteConfigDefault>> TablesFromJson(const std::string& text,
                                                                                std::string& problem);
  // The tables of an assets file; a missing or damaged file is logged and gives BuiltIn().
  static std::vector<VorneSdkRemoteConfigDefault> LoadTablesAsset(const std::string& relativePath);
  // Switched-off defaults for every key the kit reads: no adverts and no update check. Used
  // when the authored tables cannot be read.
  static VorneSdkRemoteConfigDefault BuiltIn();
};

class RemoteConfigData {
 public:
  RemoteConfigDataList Parameters;
  VorneAdjustLevelEventContainer LevelEventContainer;

  // Merges the copies in order and logs the four counts (bool, float, string, int).
  explicit RemoteConfigData(const std::vector<RemoteConfigDataList>& lists);

  // The value of the first parameter of the type with that key. A key in no table is logged
  // as an error and reads as the type's zero value.
  bool GetBoolParameter(const std::string& key) const;
  float GetFloatParameter(const std::string& key) const;
  std::string GetStringParameter(const std::string& key) const;
  std::int32_t GetIntParameter(const std::string& key) const;

  bool ShowBanner() const { return GetBoolParameter("show_banner"); }
  bool BannerFirstSession() const { return GetBoolParameter("banner_first_session"); }
  float AdDelayFirstSession() const { return GetFloatParameter("ad_delay_first_session"); }
  bool ShowInterstitial() const { return GetBoolParameter("show_interstitial"); }
  bool InterstitialFirstSession() const { return GetBoolParameter("interstitial_first_session"); }
  float Capping() const { return GetFloatParameter("capping"); }
  std::string ForceUpdateInfo() const { return GetStringParameter("force_update_info"); }

  void PrintRemoteConfigData() const;
};

}  // namespace vorne
