/*
 * Turns the publisher's JSON text about app versions into a typed record, and orders dotted
 * version strings. Reading walks one child object per platform and gathers complaints in the
 * result instead of stopping at the first. Versions stay plain text in that record; they are split
 * into numeric parts before two of them can be compared.
 */
#include "services/UpdateInfo.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/JsonLimits.h"
#include "engine/JsonMembers.h"

namespace vorne {
namespace {

using nlohmann::json;

// The description's members by name: the common kinds, its update types and its lists of
// versions. Each note is one problem.
class Members : public engine::JsonMembers {
 public:
  // The callback keeps a reference to problems, so that vector must outlive this reader and the
  // list-entry readers given the same callback.
  Members(const json& object, std::string path, std::vector<std::string>& problems)
      : JsonMembers(object, std::move(path), [&problems](const std::string& note) { problems.push_back(note); }) {}
  explicit Members(JsonMembers members) : JsonMembers(std::move(members)) {}

  using JsonMembers::Read;
  // Hides the base version so that nested objects keep the enum and list overloads below.
  Members Child(const char* name) const { return Members(JsonMembers::Child(name)); }

  // A whole number outside 0 to 2, such as 7, is stored without a note, so users of the value must
  // expect it to match no enumerator.
  void Read(const char* name, ForceUpdateType& out) const {
    if (const json* v = Find(name)) {
      if (engine::HoldsWhole<std::int32_t>(*v)) out = static_cast<ForceUpdateType>(v->get<std::int64_t>());
      else Noted(name, "a whole number (0 None, 1 ForceUpdate, 2 OptionalUpdate)");
    }
  }
  void Read(const char* name, std::vector<AppVersionInfo>& out) const {
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_array()) return Noted(name, "a list");
    for (std::size_t i = 0; i < v->size(); ++i) {
      const json& e = (*v)[i];
      const std::string at = path() + name + "[" + std::to_string(i) + "]";
      if (!e.is_object()) {
        note()(at + " should be an object (left out)");
        // Skipping makes positions in out differ from those in the text; an object with bad
        // members is still added, with defaults.
        continue;
      }
      AppVersionInfo info;
      const Members m(JsonMembers(e, at + ".", note()));
      m.Read("Version", info.Version);
      m.Read("ForceUpdateType", info.ForceUpdateType);
      out.push_back(std::move(info));
    }
  }
};

}  // namespace

UpdateInfoReading UpdateInfo::Read(const std::string& text) {
  UpdateInfoReading r;
  std::string why;
  const std::optional<json> doc = engine::ParseJson(text, &why);
  if (!doc) {
    r.notJson = why.empty() ? "not JSON" : why;
    return r;
  }
  // Here info and notJson both stay empty, which tells a non-object from text that failed to
  // parse.
  if (!doc->is_object()) return r;
  UpdateInfo info;
  const Members root(*doc, "", r.problems);
  const Members android = root.Child("UpdateInfoAndroid");
  android.Read("NewerVersionAvailable", info.UpdateInfoAndroid.NewerVersionAvailable);
  android.Read("StoreLink", info.UpdateInfoAndroid.StoreLink);
  android.Read("OptionnalUpdateRepeatDayInterval", info.UpdateInfoAndroid.OptionnalUpdateRepeatDayInterval);
  android.Read("AndroidVersionInfos", info.UpdateInfoAndroid.AndroidVersionInfos);
  const Members ios = root.Child("UpdateInfoIOS");
  ios.Read("NewerVersionAvailable", info.UpdateInfoIOS.NewerVersionAvailable);
  ios.Read("MinIOSVersion", info.UpdateInfoIOS.MinIOSVersion);
  ios.Read("StoreLink", info.UpdateInfoIOS.StoreLink);
  ios.Read("OptionnalUpdateRepeatDayInterval", info.UpdateInfoIOS.OptionnalUpdateRepeatDayInterval);
  ios.Read("IosVersionInfos", info.UpdateInfoIOS.IosVersionInfos);
  r.info = std::move(info);
  return r;
}

std::optional<std::vector<std::int32_t>> VersionParts(const std::string& version) {
  if (version.empty()) return std::nullopt;
  // Each dot opens a new zero part, so "1..2" gives 1, 0, 2.
  std::vector<std::int32_t> parts{0};
  for (char c : version) {
    if (c == '.') {
      parts.push_back(0);
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    // Widened to 64 bits so that 2147483648 is caught before narrowing.
    std::int64_t next = std::int64_t{parts.back()} * 10 + (c - '0');
    if (next > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    parts.back() = static_cast<std::int32_t>(next);
  }
  return parts;
}

int CompareVersions(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Padding with 0 makes 1.2 equal 1.2.0.
    const std::int32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace vorne
