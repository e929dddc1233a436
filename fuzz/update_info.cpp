// The remote value "force_update_info". Whatever it holds: it reads without throwing, a text
// that is a JSON object always gives a record, the record written out and read again is the
// same record with nothing to report, and the version order is an order: a version equals
// itself and itself with a trailing ".0", and comparing two versions either way gives
// opposite answers.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/JsonLimits.h"
#include "services/UpdateInfo.h"

using nlohmann::json;
using vorne::AppVersionInfo;
using vorne::UpdateInfo;

namespace {

json Write(const std::vector<AppVersionInfo>& list) {
  json out = json::array();
  for (const AppVersionInfo& v : list)
    out.push_back({{"Version", v.Version}, {"ForceUpdateType", static_cast<std::int32_t>(v.ForceUpdateType)}});
  return out;
}

json Write(const UpdateInfo& u) {
  const auto& a = u.UpdateInfoAndroid;
  const auto& i = u.UpdateInfoIOS;
  return {{"UpdateInfoAndroid",
           {{"NewerVersionAvailable", a.NewerVersionAvailable},
            {"StoreLink", a.StoreLink},
            {"OptionnalUpdateRepeatDayInterval", a.OptionnalUpdateRepeatDayInterval},
            {"AndroidVersionInfos", Write(a.AndroidVersionInfos)}}},
          {"UpdateInfoIOS",
           {{"NewerVersionAvailable", i.NewerVersionAvailable},
            {"MinIOSVersion", i.MinIOSVersion},
            {"StoreLink", i.StoreLink},
            {"OptionnalUpdateRepeatDayInterval", i.OptionnalUpdateRepeatDayInterval},
            {"IosVersionInfos", Write(i.IosVersionInfos)}}}};
}

int Sign(int v) { return (v > 0) - (v < 0); }

void CheckOrder(const std::string& a, const std::string& b) {
  const auto pa = vorne::VersionParts(a), pb = vorne::VersionParts(b);
  if (pa) {
    fuzz::Check(a.find_first_not_of("0123456789.") == std::string::npos, "a version of other characters was read");
    fuzz::Check(vorne::CompareVersions(*pa, *pa) == 0, "a version differs from itself");
    std::vector<std::int32_t> longer = *pa;
    longer.push_back(0);
    fuzz::Check(vorne::CompareVersions(*pa, longer) == 0, "a trailing .0 changed a version");
  }
  if (pa && pb)
    fuzz::Check(Sign(vorne::CompareVersions(*pa, *pb)) == -Sign(vorne::CompareVersions(*pb, *pa)),
                "the order of two versions depends on which comes first");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const vorne::UpdateInfoReading r = UpdateInfo::Read(text);

  const std::optional<json> doc = engine::ParseJson(text);
  fuzz::Check(r.info.has_value() == (doc && doc->is_object()), "a JSON object gave no record, or something else did");
  if (!r.info) return 0;

  const json written = Write(*r.info);
  const vorne::UpdateInfoReading again = UpdateInfo::Read(written.dump());
  fuzz::Check(again.info.has_value() && again.problems.empty(), "the record written out does not read back cleanly");
  fuzz::Check(Write(*again.info) == written, "the record written out reads back as another record");

  const auto& android = r.info->UpdateInfoAndroid;
  CheckOrder(android.NewerVersionAvailable, android.NewerVersionAvailable);
  for (const AppVersionInfo& v : android.AndroidVersionInfos) CheckOrder(v.Version, android.NewerVersionAvailable);
  return 0;
}
