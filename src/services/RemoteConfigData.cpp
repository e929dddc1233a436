/*
 * Reads authored tables of typed parameters from JSON, merges them and answers lookups by key.
 * LoadTablesAsset fetches the text and TablesFromJson checks it through ReadList, one call for
 * each kind; a failure anywhere discards the whole file in favour of BuiltIn. RemoteConfigData
 * then joins parameter lists, such as those FethAllParameters copies out, into one list for each
 * kind. The getters search only the list of their own kind, and the order of the merge decides
 * which duplicate they see.
 */
#include "services/RemoteConfigData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "services/Invariant.h"

namespace vorne {
namespace {

// A linear search that stops at the first match, which is what lets the earlier of two duplicates
// win. The pointer leads into the list and holds only until that list changes.
template <class P>
const P* First(const std::vector<P>& list, const std::string& key) {
  for (const P& p : list)
    if (p.Key == key) return &p;
  return nullptr;
}

void NoParameter(const char* kind, const std::string& key) {
  engine::Debug::LogError("RemoteConfig no " + std::string(kind) + " parameter with key " + key + " in the default tables");
}

// Fills `out` from one named list of a table. `read` gets the whole entry, not just its value,
// because the float reader also looks at a second member. An absent list is fine and leaves `out`
// empty. On failure the entries before the bad one stay in `out`, so the caller must drop the
// table.
template <class P, class Read>
bool ReadList(const nlohmann::json& table, const char* member, std::vector<P>& out, Read read, std::string& problem) {
  const auto it = table.find(member);
  if (it == table.end()) return true;
  if (!it->is_array()) {
    problem = std::string(member) + " is not a list";
    return false;
  }
  for (const auto& entry : *it) {
    // The order of these tests matters: operator[] on a const JSON object requires the key to
    // exist, so contains comes first. Passing them also lets the `read` functions use e["value"]
    // without asking again.
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() || !entry.contains("value")) {
      problem = std::string(member) + " holds an entry without a key and a value";
      return false;
    }
    P p;
    p.Key = entry["key"].get<std::string>();
    if (!read(entry, p)) {
      problem = "the " + std::string(member) + " value of " + p.Key + " has the wrong kind";
      return false;
    }
    out.push_back(std::move(p));
  }
  return true;
}

}  // namespace

// The inner braces fill the base part that holds the key. The table's name is not carried over,
// and the false written for each float resets its parsing flag.
RemoteConfigDataList VorneSdkRemoteConfigDefault::FethAllParameters() const {
  RemoteConfigDataList copy;
  for (const auto& p : _configData.BoolParameters) copy.BoolParameters.push_back({{p.Key}, p.Value});
  for (const auto& p : _configData.FloatParameters) copy.FloatParameters.push_back({{p.Key}, p.Value, false});
  for (const auto& p : _configData.StringParameters) copy.StringParameters.push_back({{p.Key}, p.Value});
  for (const auto& p : _configData.IntParameters) copy.IntParameters.push_back({{p.Key}, p.Value});
  return copy;
}

std::optional<std::vector<VorneSdkRemoteConfigDefault>> VorneSdkRemoteConfigDefault::TablesFromJson(
    const std::string& text, std::string& problem) {
  // The false turns parse exceptions off; malformed text comes back as a discarded value, which
  // the next test catches.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("tables") || !doc["tables"].is_array()) {
    problem = "not an object with a list of tables";
    return std::nullopt;
  }
  // Built up locally and returned only when every table passed, so one bad table refuses them all.
  std::vector<VorneSdkRemoteConfigDefault> tables;
  for (const auto& t : doc["tables"]) {
    if (!t.is_object()) {
      problem = "a table is not an object";
      return std::nullopt;
    }
    VorneSdkRemoteConfigDefault table;
    // value() would throw on a name that is no text.
    if (t.contains("name")) {
      if (!t["name"].is_string()) {
        problem = "a table's name is not a text";
        return std::nullopt;
      }
      table.name = t["name"].get<std::string>();
    }
    RemoteConfigDataList& l = table._configData;
    // The && chain stops at the first list that fails, so `problem` still holds that list's
    // message when the table's name is put in front of it.
    const bool ok =
        ReadList(t, "bool", l.BoolParameters,
                 [](const nlohmann::json& e, RemoteConfigBoolParameter& p) {
                   if (!e["value"].is_boolean()) return false;
                   p.Value = e["value"].get<bool>();
                   return true;
                 }, problem) &&
        ReadList(t, "float", l.FloatParameters,
                 [](const nlohmann::json& e, RemoteConfigFloatParameter& p) {
                   // Finiteness is tested after the conversion to float: 1e39 is an ordinary JSON
                   // number but becomes infinite as a float, and is refused.
                   if (!e["value"].is_number() || !std::isfinite(e["value"].get<float>())) return false;
                   // Checked ahead of the value() call below, which would throw on a member of
                   // another kind.
                   if (e.contains("from_remote_string") && !e["from_remote_string"].is_boolean()) return false;
                   p.Value = e["value"].get<float>();
                   p.FromRemoteStringToFloat = e.value("from_remote_string", false);
                   return true;
                 }, problem) &&
        ReadList(t, "string", l.StringParameters,
                 [](const nlohmann::json& e, RemoteConfigStringParameter& p) {
                   if (!e["value"].is_string()) return false;
                   p.Value = e["value"].get<std::string>();
                   return true;
                 }, problem) &&
        ReadList(t, "int", l.IntParameters,
                 [](const nlohmann::json& e, RemoteConfigIntParameter& p) {
                   // Tested before get, which by itself would cut 2.5 to 2 without complaint.
                   if (!engine::HoldsWhole<std::int32_t>(e["value"])) return false;
                   p.Value = e["value"].get<std::int32_t>();
                   return true;
                 }, problem);
    if (!ok) {
      problem = "table " + table.name + ": " + problem;
      return std::nullopt;
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

std::vector<VorneSdkRemoteConfigDefault> VorneSdkRemoteConfigDefault::LoadTablesAsset(const std::string& relativePath) {
  const std::optional<std::string> text = engine::Assets::ReadText(relativePath);
  // Stays "missing" only when no text could be read; otherwise TablesFromJson overwrites it with
  // its own reason.
  std::string problem = "missing";
  if (text) {
    if (auto tables = TablesFromJson(*text, problem)) return std::move(*tables);
  }
  engine::Debug::LogError("RemoteConfig default tables " + relativePath + ": " + problem +
                          "; built-in defaults (adverts off, no update check)");
  return {BuiltIn()};
}

VorneSdkRemoteConfigDefault VorneSdkRemoteConfigDefault::BuiltIn() {
  VorneSdkRemoteConfigDefault t;
  t.name = "built-in";
  // These keys must match the strings that the named accessors of RemoteConfigData ask for. A key
  // renamed on one side only is logged as an error and reads as the zero value. There is no
  // whole-number entry because none of those accessors reads one.
  t._configData.BoolParameters = {{{"show_banner"}, false},
                                  {{"banner_first_session"}, false},
                                  {{"show_interstitial"}, false},
                                  {{"interstitial_first_session"}, false}};
  t._configData.FloatParameters = {{{"ad_delay_first_session"}, 0, false}, {{"capping"}, 60, false}};
  t._configData.StringParameters = {{{"force_update_info"}, ""}};
  return t;
}

// Appending keeps the order of the lists, which First relies on: with "capping" 60 in the first
// list and 30 in the second, both stay and Capping() gives 60.
RemoteConfigData::RemoteConfigData(const std::vector<RemoteConfigDataList>& lists) {
  for (const auto& l : lists) {
    Parameters.BoolParameters.insert(Parameters.BoolParameters.end(), l.BoolParameters.begin(), l.BoolParameters.end());
    Parameters.FloatParameters.insert(Parameters.FloatParameters.end(), l.FloatParameters.begin(), l.FloatParameters.end());
    Parameters.StringParameters.insert(Parameters.StringParameters.end(), l.StringParameters.begin(), l.StringParameters.end());
    Parameters.IntParameters.insert(Parameters.IntParameters.end(), l.IntParameters.begin(), l.IntParameters.end());
  }
  // The counts include duplicates, so they can exceed the number of distinct keys.
  engine::Debug::Log(std::to_string(Parameters.BoolParameters.size()) + " " + std::to_string(Parameters.FloatParameters.size()) +
                     " " + std::to_string(Parameters.StringParameters.size()) + " " +
                     std::to_string(Parameters.IntParameters.size()));
}

// A key stored under another kind counts as absent here. The returned false does not tell a
// missing key from one switched off; only the log does.
bool RemoteConfigData::GetBoolParameter(const std::string& key) const {
  if (const auto* p = First(Parameters.BoolParameters, key)) return p->Value;
  NoParameter("bool", key);
  return false;
}

float RemoteConfigData::GetFloatParameter(const std::string& key) const {
  if (const auto* p = First(Parameters.FloatParameters, key)) return p->Value;
  NoParameter("float", key);
  return 0;
}

// Returns a copy, so the caller's text does not change when the parameter is updated later.
std::string RemoteConfigData::GetStringParameter(const std::string& key) const {
  if (const auto* p = First(Parameters.StringParameters, key)) return p->Value;
  NoParameter("string", key);
  return {};
}

std::int32_t RemoteConfigData::GetIntParameter(const std::string& key) const {
  if (const auto* p = First(Parameters.IntParameters, key)) return p->Value;
  NoParameter("int", key);
  return 0;
}

// Prints duplicates too, in merge order, so the first line for a key within a kind shows the value
// its getter returns. Floats appear with seven significant digits and may differ slightly from the
// stored value.
void RemoteConfigData::PrintRemoteConfigData() const {
  for (const auto& p : Parameters.BoolParameters) engine::Debug::Log("Bool Key: " + p.Key + " Value: " + BoolText(p.Value));
  for (const auto& p : Parameters.FloatParameters) engine::Debug::Log("Float Key: " + p.Key + " Value: " + FloatText(p.Value));
  for (const auto& p : Parameters.StringParameters) engine::Debug::Log("String Key: " + p.Key + " Value: " + p.Value);
  for (const auto& p : Parameters.IntParameters) engine::Debug::Log("Int Key: " + p.Key + " Value: " + std::to_string(p.Value));
}

}  // namespace vorne
