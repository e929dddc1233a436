// The stand-in knobs file. Whatever it holds: a knob read differs from the file's value only
// when a problem is reported, and the knobs written out and read again are the same knobs
// with nothing to report.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "engine/JsonLimits.h"
#include "platform/StandInKnobs.h"

using nlohmann::json;
using platform::FetchOutcome;
using platform::Outcome;
using platform::StandInKnobs;

namespace {

// Gives the word that stands for this outcome in the knobs file. Write puts it in the JSON and
// FromJson must read it back without a problem, so a spelling changed on one side alone fails the
// round trip. The empty string after the switch is reached only by a value outside the
// enumerators.
const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Success: return "success";
    case Outcome::Failure: return "failure";
    case Outcome::Never: return "never";
  }
  return "";
}

// The same for the knobs that have two further outcomes, pending and unfinished. The type of the
// knob picks the overload, so the calls in Write look alike.
const char* Name(FetchOutcome o) {
  switch (o) {
    case FetchOutcome::Success: return "success";
    case FetchOutcome::Failure: return "failure";
    case FetchOutcome::Pending: return "pending";
    case FetchOutcome::Unfinished: return "unfinished";
    case FetchOutcome::Never: return "never";
  }
  return "";
}

// The knobs as their file, every knob given.
json Write(const StandInKnobs& k) {
  json j;
  // An unset start is written as null instead of being left out. Agrees skips names the written
  // JSON lacks, so a value in the file that was dropped would otherwise go unnoticed.
  j["clock"]["utc_start_ms"] = k.clockStartUtcMs ? json(*k.clockStartUtcMs) : json(nullptr);

  json& m = j["mediation"];
  m["init_delay"] = k.mediation.initDelay;
  m["init"] = Name(k.mediation.init);
  m["test_mode"] = k.mediation.testMode;
  m["country_code"] = k.mediation.countryCode;
  m["tablet"] = k.mediation.tablet;
  // Set before the loop so that the member is an object even when there are no formats.
  m["formats"] = json::object();
  for (const auto& [format, f] : k.mediation.formats) {
    m["formats"][format] = {{"fill", f.fill},
                            {"load_delay", f.loadDelay},
                            {"load_error_code", f.loadErrorCode},
                            {"load_failures", f.loadFailures},
                            {"display_fails", f.displayFails},
                            {"display_error_code", f.displayErrorCode},
                            {"revenue", f.revenue},
                            {"network", f.network},
                            {"countdown", f.countdown},
                            {"refresh", f.refresh}};
  }

  j["bidding"] = {{"init_succeeds", k.bidding.initSucceeds},
                  {"bid_delay", k.bidding.bidDelay},
                  {"bid", Name(k.bidding.bid)},
                  {"bid_error", k.bidding.bidError}};
  j["analytics"] = {{"dependency_delay", k.analytics.dependencyDelay},
                    {"dependency_check", Name(k.analytics.dependencyCheck)},
                    {"dependency_error", k.analytics.dependencyError},
                    {"instance_id_delay", k.analytics.instanceIdDelay},
                    {"instance_id", Name(k.analytics.instanceId)},
                    {"instance_id_value", k.analytics.instanceIdValue}};
  j["remote_config"] = {{"defaults_delay", k.remoteConfig.defaultsDelay},
                        {"fetch_delay", k.remoteConfig.fetchDelay},
                        {"fetch", Name(k.remoteConfig.fetch)},
                        {"failure_reason", k.remoteConfig.failureReason},
                        {"activate_delay", k.remoteConfig.activateDelay},
                        {"values", k.remoteConfig.values}};
  j["attribution"] = {{"attribution_delay", k.attribution.attributionDelay},
                      {"network", k.attribution.network},
                      {"campaign", k.attribution.campaign}};
  // The staleness below follows the same rule as the clock: null when unset, so the member is
  // present either way.
  j["store"] = {{"delay", k.store.delay},
                {"update_availability", k.store.updateAvailability},
                {"available_version_code", k.store.availableVersionCode},
                {"client_version_staleness_days",
                 k.store.clientVersionStalenessDays ? json(*k.store.clientVersionStalenessDays) : json(nullptr)},
                {"update_error", k.store.updateError},
                {"review_delay", k.store.reviewDelay},
                {"review_request_error", platform::ReviewErrorCodeName(k.store.reviewRequestError)},
                {"review_launch_error", platform::ReviewErrorCodeName(k.store.reviewLaunchError)},
                {"review_result_raises", k.store.reviewResultRaises},
                {"review_shows_sheet", k.store.reviewShowsSheet},
                {"review_app_name", k.store.reviewAppName}};
  j["legacy_prefs"] = {{"file", k.legacyPrefs.file},
                       {"reader_available", k.legacyPrefs.readerAvailable},
                       {"message_delay", k.legacyPrefs.messageDelay}};
  return j;
}

// A value of the file against what was read, written out: members the reader knows are
// compared one by one (other members are ignored by design); reals as the float read, a
// share's switch as 1 or 0, a remote value that is no text as its JSON text.
bool Agrees(const json& file, const json& read, bool shares = false) {
  // The file's members lead the comparison. A knob the file leaves out is not compared, so its
  // default is not checked here. The shares flag holds for one level only: it is set again for
  // each member and is true just for "fill".
  if (read.is_object()) {
    if (!file.is_object()) return false;
    for (const auto& [name, value] : file.items())
      if (read.contains(name) && !Agrees(value, read[name], name == "fill")) return false;
    return true;
  }
  // Must come before the number test, which would refuse a boolean: a file's true agrees with a
  // read 1.0, false with 0.0.
  if (shares && file.is_boolean()) return read.get<double>() == (file.get<bool>() ? 1.0 : 0.0);
  if (read.is_number_float()) {
    if (!file.is_number()) return false;
    // "revenue" is the one double; every other real knob is a float.
    const double want = file.get<double>();
    // Either the exact double or the same value after rounding to float is accepted. For 0.1 in
    // the file, a float knob comes back as about 0.1000000015, which matches only the second form.
    return read.get<double>() == want || read.get<double>() == static_cast<double>(static_cast<float>(want));
  }
  if (read.is_number_integer())
    return engine::HoldsWhole<std::int64_t>(file) && file.get<std::int64_t>() == read.get<std::int64_t>();
  // Texts, switches and null are left, and must match in type and content. A null here is an unset
  // optional, so a file value other than null counts as a difference.
  return file == read;
}

// Remote values are texts; any other value in the file stands for its JSON text.
bool ValuesAgree(const json& file, const StandInKnobs& k) {
  // Follows the path remote_config, values inside the file. When a step is absent or is not an
  // object there is nothing to compare, and the answer is true.
  const json* v = &file;
  for (const char* step : {"remote_config", "values"}) {
    if (!v->is_object() || !v->contains(step)) return true;
    v = &(*v)[step];
  }
  if (!v->is_object()) return true;
  for (const auto& [key, value] : v->items()) {
    const auto it = k.remoteConfig.values.find(key);
    // A text is compared as it stands and anything else as its dump, so both 5 and "5" in the file
    // must be held as the text 5.
    if (it == k.remoteConfig.values.end() || it->second != (value.is_string() ? value.get<std::string>() : value.dump()))
      return false;
  }
  // The loop has found each key of the file in the map, so equal counts also rule out extra keys
  // in the map.
  return v->size() == k.remoteConfig.values.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static makes QuietLog run on the first input only, since this function is called many
  // times in one process.
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string problems;
  const StandInKnobs k = StandInKnobs::FromJson(text, problems);
  json written = Write(k);

  // A text that does not parse becomes null, so it takes the same branch as valid JSON that is an
  // array or a plain value.
  const json file = engine::ParseJson(text).value_or(json());
  if (!file.is_object()) {
    fuzz::Check(problems == "not a JSON object", "a file that is no object is reported as such");
    // Compared in written form, which covers the knobs that Write puts out.
    fuzz::Check(written == Write(StandInKnobs{}), "a file that is no object gives the defaults");
  } else {
    // Checked even when problems were reported, unlike the comparison of the other knobs below.
    fuzz::Check(ValuesAgree(file, k), "every remote value is kept, as its text");
    json compared = written;
    // The values are left out of the general comparison, where a file's 5 against the text "5"
    // would count as a difference. With the name gone, Agrees skips it.
    compared["remote_config"].erase("values");
    // A single reported problem excuses every difference in this input, so the comparison counts
    // only when nothing was reported.
    fuzz::Check(Agrees(file, compared) || !problems.empty(), "a knob read differs from the file's only with a problem reported");
  }

  // A fresh string, so that problems of the first reading are not taken for problems of the
  // second.
  std::string again;
  const StandInKnobs back = StandInKnobs::FromJson(written.dump(), again);
  fuzz::Check(again.empty(), "the knobs written out read without a problem");
  fuzz::Check(Write(back) == written, "write then read gives the same knobs");
  return 0;
}
