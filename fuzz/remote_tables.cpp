// Remote configuration as it arrives: the authored default tables, the typed readings of a
// remote value's text, and the "adjust_level_event" list. Whatever the text: the tables take
// every entry of the file with the file's own key and value, written out and read again are
// the same tables, and merged give each key the first table's value; the readings of a text
// fail only by refusing it and agree where they overlap; the level-event list fails only for
// text that is no JSON object, keeps an event for every object of its list with the file's
// id and token, and written out and read again is the same list.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/JsonLimits.h"
#include "platform/AnalyticsSdk.h"
#include "services/Invariant.h"
#include "services/RemoteConfigData.h"
#include "services/VorneAdjustLevelEvent.h"

using nlohmann::json;
using vorne::RemoteConfigDataList;
using vorne::VorneSdkRemoteConfigDefault;

namespace {

// Serves the bool, string and int lists; float entries carry one more member, so Write builds them
// itself. Starting from array() makes an empty list [] and not null.
template <class P>
json Entries(const std::vector<P>& list) {
  json out = json::array();
  for (const P& p : list) out.push_back({{"key", p.Key}, {"value", p.Value}});
  return out;
}

// Lays the tables out in the shape the reader takes, with empty lists written too. CheckTables
// compares two results of this function, so a member missing here would escape the round trip.
json Write(const std::vector<VorneSdkRemoteConfigDefault>& tables) {
  json out = json::array();
  for (const auto& t : tables) {
    const RemoteConfigDataList& l = t._configData;
    json floats = json::array();
    for (const auto& p : l.FloatParameters)
      floats.push_back({{"key", p.Key}, {"value", p.Value}, {"from_remote_string", p.FromRemoteStringToFloat}});
    out.push_back({{"name", t.name},
                   {"bool", Entries(l.BoolParameters)},
                   {"float", floats},
                   {"string", Entries(l.StringParameters)},
                   {"int", Entries(l.IntParameters)}});
  }
  return {{"tables", out}};
}

// The entries of one list of a table in the file against the parameters read.
template <class P, class Same>
bool ListAgrees(const json& table, const char* member, const std::vector<P>& read, Same same) {
  if (!table.contains(member)) return read.empty();
  const json& list = table[member];
  if (!list.is_array() || list.size() != read.size()) return false;
  // Compared by position, so order counts. A const lookup does not add a missing member, so the
  // loop relies on the reader having accepted only entries that hold both key and value.
  for (std::size_t i = 0; i < read.size(); ++i)
    if (list[i]["key"] != read[i].Key || !same(list[i]["value"], read[i])) return false;
  return true;
}

void CheckTables(const std::string& text) {
  std::string problem;
  const auto tables = VorneSdkRemoteConfigDefault::TablesFromJson(text, problem);
  if (!tables) {
    fuzz::Check(!problem.empty(), "refused tables say why");
    return;
  }
  // Strict parsing, with no comments allowed and an exception that nothing here catches: tables
  // accepted from text that is not JSON would end the run.
  const json file = json::parse(text);
  fuzz::Check(file["tables"].size() == tables->size(), "every table of the file is read");
  for (std::size_t t = 0; t < tables->size(); ++t) {
    const json& table = file["tables"][t];
    const RemoteConfigDataList& l = (*tables)[t]._configData;
    const bool same =
        ListAgrees(table, "bool", l.BoolParameters, [](const json& v, const auto& p) { return v == p.Value; }) &&
        ListAgrees(table, "float", l.FloatParameters,
                   [](const json& v, const auto& p) {
                     // The parameter is a float, so 0.1 from the file is rounded the same way
                     // before comparing. isfinite rules out an infinity standing for a number too
                     // large, such as 1e39.
                     return std::isfinite(p.Value) && static_cast<float>(v.get<double>()) == p.Value;
                   }) &&
        ListAgrees(table, "string", l.StringParameters, [](const json& v, const auto& p) { return v == p.Value; }) &&
        ListAgrees(table, "int", l.IntParameters,
                   [](const json& v, const auto& p) { return engine::HoldsWhole<std::int32_t>(v) && v.get<std::int32_t>() == p.Value; });
    fuzz::Check(same, "every entry is read with the file's key and value");
  }

  const json written = Write(*tables);
  std::string again;
  const auto back = VorneSdkRemoteConfigDefault::TablesFromJson(written.dump(), again);
  fuzz::Check(back && again.empty() && Write(*back) == written, "write then read gives the same tables");

  // Merged in list order: a getter finds the first table's value of its key.
  std::vector<RemoteConfigDataList> copies;
  // The order of copies must be that of the tables, since it decides which value wins.
  for (const auto& t : *tables) copies.push_back(t.FethAllParameters());
  const vorne::RemoteConfigData merged(copies);
  std::map<std::string, bool> bools;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;
  std::map<std::string, std::int32_t> ints;
  std::size_t counts[4] = {0, 0, 0, 0};
  for (const auto& t : *tables) {
    const RemoteConfigDataList& l = t._configData;
    // emplace leaves a key that is already there alone: with "x" true in the first table and false
    // in the second, bools keeps true. Plain assignment would keep the last value instead.
    for (const auto& p : l.BoolParameters) bools.emplace(p.Key, p.Value);
    for (const auto& p : l.FloatParameters) floats.emplace(p.Key, p.Value);
    for (const auto& p : l.StringParameters) strings.emplace(p.Key, p.Value);
    for (const auto& p : l.IntParameters) ints.emplace(p.Key, p.Value);
    // The maps hold a key once, so the sizes are summed separately; a key in two tables counts as
    // two here.
    counts[0] += l.BoolParameters.size();
    counts[1] += l.FloatParameters.size();
    counts[2] += l.StringParameters.size();
    counts[3] += l.IntParameters.size();
  }
  const RemoteConfigDataList& m = merged.Parameters;
  fuzz::Check(m.BoolParameters.size() == counts[0] && m.FloatParameters.size() == counts[1] &&
                  m.StringParameters.size() == counts[2] && m.IntParameters.size() == counts[3],
              "merging keeps every entry, duplicates side by side");
  for (const auto& p : m.FloatParameters) fuzz::Check(!p.FromRemoteStringToFloat, "the live copy drops the text flag");
  for (const auto& [key, value] : bools) fuzz::Check(merged.GetBoolParameter(key) == value, "the first table wins a bool");
  for (const auto& [key, value] : floats) fuzz::Check(merged.GetFloatParameter(key) == value, "the first table wins a float");
  for (const auto& [key, value] : strings) fuzz::Check(merged.GetStringParameter(key) == value, "the first table wins a text");
  for (const auto& [key, value] : ints) fuzz::Check(merged.GetIntParameter(key) == value, "the first table wins an int");
}

void CheckReadings(const std::string& text) {
  const platform::RemoteValue v{text};
  std::optional<bool> flag;
  std::optional<double> number;
  // Two try blocks, so that a refusal by one reading does not skip the other. Only
  // invalid_argument counts as a refusal; another exception leaves the function and ends the run.
  try {
    flag = v.BooleanValue();
  } catch (const std::invalid_argument&) {
  }
  try {
    number = v.DoubleValue();
  } catch (const std::invalid_argument&) {
  }
  if (number) fuzz::Check(std::isfinite(*number), "a number reading is finite");
  if (flag && number) fuzz::Check(*flag == (*number != 0), "a text read as a switch and as a number agrees");
  // An empty optional equals neither false nor 0.0, so refusing empty text fails here too.
  if (text.empty()) fuzz::Check(flag == false && number == 0.0, "empty text reads as false and 0");
  const std::optional<double> lenient = vorne::ParseDoubleAnyStyle(text);
  if (number && lenient) fuzz::Check(*number == *lenient, "the strict and the lenient number readings agree");
  if (const std::optional<float> f = vorne::ParseFloat(text)) fuzz::Check(std::isfinite(*f), "a float reading is finite");
}

void CheckLevelEvents(const std::string& text) {
  // The list is a remote value, read within the outside-JSON limits.
  const json file = engine::ParseJson(text).value_or(json(json::value_t::discarded));
  vorne::VorneAdjustLevelEventContainer c;
  try {
    c = vorne::VorneAdjustLevelEventContainer::FromJson(text);
  } catch (const std::invalid_argument&) {
    // Together with the check after the catch this works both ways: the reader refuses exactly
    // when ParseJson gives nothing or something other than an object.
    fuzz::Check(file.is_discarded() || !file.is_object(), "only text that is no JSON object is refused");
    return;
  }
  fuzz::Check(!file.is_discarded() && file.is_object(), "text that is no JSON object is refused");
  // Holds only the objects, so that index i matches LevelEvents: from [{}, 5, {}] two are kept,
  // and the second is item 2 of the file's list. The pointers go into file, which stays unchanged
  // to the end of the function.
  std::vector<const json*> objects;
  if (file.contains("LevelEvents") && file["LevelEvents"].is_array())
    for (const json& e : file["LevelEvents"])
      if (e.is_object()) objects.push_back(&e);
  fuzz::Check(objects.size() == c.LevelEvents.size(), "an event for every object of the list");
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const json& e = *objects[i];
    const auto& ev = c.LevelEvents[i];
    // An id that is absent or does not fit a 32-bit whole number must read as 0 and not cause a
    // refusal.
    const bool idGiven = e.contains("LevelID") && engine::HoldsWhole<std::int32_t>(e["LevelID"]);
    fuzz::Check(idGiven ? e["LevelID"].get<std::int32_t>() == ev.LevelID : ev.LevelID == 0, "the file's level id, else 0");
    const bool tokenGiven = e.contains("EventToken") && e["EventToken"].is_string();
    fuzz::Check(tokenGiven ? e["EventToken"] == ev.EventToken : ev.EventToken.empty(), "the file's token, else none");
  }
  // Not inside a try: if the reader refused its own output, the exception would end the run.
  const auto back = vorne::VorneAdjustLevelEventContainer::FromJson(c.ToJson());
  bool same = back.LevelEvents.size() == c.LevelEvents.size();
  // Testing same in the condition skips the loop when the sizes differ, so back is not indexed
  // past its end.
  for (std::size_t i = 0; same && i < c.LevelEvents.size(); ++i)
    same = back.LevelEvents[i].LevelID == c.LevelEvents[i].LevelID && back.LevelEvents[i].EventToken == c.LevelEvents[i].EventToken;
  fuzz::Check(same, "write then read gives the same level events");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Each check gets the full text and returns only from itself, so text refused as tables still
  // reaches the other two.
  CheckTables(text);
  CheckReadings(text);
  CheckLevelEvents(text);
  return 0;
}
