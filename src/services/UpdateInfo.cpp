/*
 * Parses the update text into the records of the two platforms and, separately, orders version
 * strings. UpdateInfo::Read parses the text, then walks it with Members readers, one per JSON
 * object; they share one problem list and carry the dotted path of their object, so a note names
 * the exact place. A member of the wrong kind costs its own value and the reading goes on.
 * VersionParts turns a version into numbers, and CompareVersions takes two such lists.
 */
#include "services/UpdateInfo.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/JsonLimits.h"

namespace vorne {
namespace {

using nlohmann::json;

// Reads members of one object by name, noting the ones of the wrong kind.
class Members {
 public:
  // Keeps references to the object and to the problem list, so both must outlive the reader.
  Members(const json& object, std::string path, std::vector<std::string>& problems)
      : o_(object), path_(std::move(path)), problems_(problems) {}

  void Read(const char* name, std::string& out) const {
    if (const json* v = Find(name)) {
      if (v->is_string()) out = v->get<std::string>();
      else Note(name, "a text");
    }
  }
  void Read(const char* name, std::int32_t& out) const {
    if (const json* v = Find(name)) {
      if (Whole(*v)) out = static_cast<std::int32_t>(v->get<std::int64_t>());
      else Note(name, "a 32-bit whole number");
    }
  }
  void Read(const char* name, ForceUpdateType& out) const {
    if (const json* v = Find(name)) {
      if (Whole(*v)) out = static_cast<ForceUpdateType>(v->get<std::int64_t>());
      else Note(name, "a whole number (0 None, 1 ForceUpdate, 2 OptionalUpdate)");
    }
  }
  void Read(const char* name, std::vector<AppVersionInfo>& out) const {
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_array()) return Note(name, "a list");
    for (std::size_t i = 0; i < v->size(); ++i) {
      const json& e = (*v)[i];
      // The path tells list entries apart, as in "UpdateInfoAndroid.AndroidVersionInfos[2].Version
      // should be a text".
      const std::string at = path_ + name + "[" + std::to_string(i) + "]";
      if (!e.is_object()) {
        problems_.push_back(at + " should be an object (left out)");
        continue;
      }
      AppVersionInfo info;
      const Members m(e, at + ".", problems_);
      m.Read("Version", info.Version);
      m.Read("ForceUpdateType", info.ForceUpdateType);
      out.push_back(std::move(info));
    }
  }
  // A member object; an empty one when it is missing or of the wrong kind.
  Members Child(const char* name) const {
    // Static because the returned reader keeps a reference to it; a local object would be gone
    // once Child returns. Reads on it find nothing, so the defaults stay without further notes.
    static const json empty = json::object();
    const json* v = Find(name);
    if (v && !v->is_object()) Note(name, "an object");
    return Members(v && v->is_object() ? *v : empty, path_ + name + ".", problems_);
  }

 private:
  static bool Whole(const json& v) {
    // Unsigned values are tested first: one above the signed 64-bit range would wrap if read as
    // int64. 2147483647 passes and 2147483648 does not; a real such as 1.0 is refused below.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (!v.is_number_integer()) return false;
    const std::int64_t n = v.get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
  }
  const json* Find(const char* name) const {
    const auto it = o_.find(name);
    // A member that is present but null is still found, so it is noted as the wrong kind rather
    // than treated as missing.
    return it == o_.end() ? nullptr : &*it;
  }
  void Note(const char* name, const char* want) const { problems_.push_back(path_ + name + " should be " + want); }

  const json& o_;
  std::string path_;
  std::vector<std::string>& problems_;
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
  // JSON of another kind, such as a list, leaves info and notJson both empty, which tells it apart
  // from text that failed to parse.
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
  // Starts with one part and adds one at each dot, so "1.10.0" gives {1, 10, 0} and an empty part,
  // as in "1..2", counts as 0.
  std::vector<std::int32_t> parts{0};
  for (char c : version) {
    if (c == '.') {
      parts.push_back(0);
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    // Computed in 64 bits so the overflow can be seen: 214748364 followed by 8 gives 2147483648,
    // which is refused.
    std::int64_t next = std::int64_t{parts.back()} * 10 + (c - '0');
    if (next > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    parts.back() = static_cast<std::int32_t>(next);
  }
  return parts;
}

int CompareVersions(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace vorne
