// The kit's authored settings file. Whatever it holds: a value read differs from the file's
// only when a problem is reported, every name the reader does not know is named, the start-up
// wait is a positive finite time, and the record written out and read again is the same
// record with nothing to report.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/JsonLimits.h"
#include "services/VorneSdkData.h"

using nlohmann::json;
using vorne::VorneSdkData;

namespace {

// The record as its file: every field, positions by name, the colour as [r, g, b, a].
json Write(const VorneSdkData& d) {
  json j = json::object();
  // These names double as the list of settings the target treats as known: a field left out here
  // would have its name in the file demanded as unknown. The pointers reach into d and are
  // followed before Write returns.
  const std::pair<const char*, const std::string*> texts[] = {
      {"APPLOVIN_TOKEN", &d.APPLOVIN_TOKEN},
      {"ADJUST_TOKEN", &d.ADJUST_TOKEN},
      {"ADJUST_IAP_EVENT_TOKEN", &d.ADJUST_IAP_EVENT_TOKEN},
      {"ANDROID_BANNER_AD_UNIT_ID", &d.ANDROID_BANNER_AD_UNIT_ID},
      {"ANDROID_REWARDED_AD_UNIT_ID", &d.ANDROID_REWARDED_AD_UNIT_ID},
      {"ANDROID_INTERSTITIAL_AD_UNIT_ID", &d.ANDROID_INTERSTITIAL_AD_UNIT_ID},
      {"ANDROID_MREC_AD_UNIT_ID", &d.ANDROID_MREC_AD_UNIT_ID},
      {"IOS_BANNER_AD_UNIT_ID", &d.IOS_BANNER_AD_UNIT_ID},
      {"IOS_REWARDED_AD_UNIT_ID", &d.IOS_REWARDED_AD_UNIT_ID},
      {"IOS_INTERSTITIAL_AD_UNIT_ID", &d.IOS_INTERSTITIAL_AD_UNIT_ID},
      {"IOS_MREC_AD_UNIT_ID", &d.IOS_MREC_AD_UNIT_ID},
      {"IOS_AMAZON_APP_ID", &d.IOS_AMAZON_APP_ID},
      {"ANDROID_AMAZON_APP_ID", &d.ANDROID_AMAZON_APP_ID},
      {"AMAZON_ANDROID_BANNER_AD_UNIT_ID", &d.AMAZON_ANDROID_BANNER_AD_UNIT_ID},
      {"AMAZON_ANDROID_REWARDED_AD_UNIT_ID", &d.AMAZON_ANDROID_REWARDED_AD_UNIT_ID},
      {"AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID", &d.AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID},
      {"AMAZON_ANDROID_MREC_AD_UNIT_ID", &d.AMAZON_ANDROID_MREC_AD_UNIT_ID},
      {"AMAZON_IOS_BANNER_AD_UNIT_ID", &d.AMAZON_IOS_BANNER_AD_UNIT_ID},
      {"AMAZON_IOS_REWARDED_AD_UNIT_ID", &d.AMAZON_IOS_REWARDED_AD_UNIT_ID},
      {"AMAZON_IOS_INTERSTITIAL_AD_UNIT_ID", &d.AMAZON_IOS_INTERSTITIAL_AD_UNIT_ID},
      {"AMAZON_IOS_MREC_AD_UNIT_ID", &d.AMAZON_IOS_MREC_AD_UNIT_ID},
      {"IOS_ADMOB_ID", &d.IOS_ADMOB_ID},
      {"ANDROID_ADMOB_ID", &d.ANDROID_ADMOB_ID},
      {"PRIVACY_POLICY_URL", &d.PRIVACY_POLICY_URL},
      {"STORE_PAGE_URL", &d.STORE_PAGE_URL},
  };
  for (const auto& [name, value] : texts) j[name] = *value;
  const std::pair<const char*, bool> switches[] = {
      {"SHOW_APPLOVIN_MEDATION_DEBUGGER", d.SHOW_APPLOVIN_MEDATION_DEBUGGER},
      {"SHOW_VORNE_DEBUGGER", d.SHOW_VORNE_DEBUGGER},
      {"ENABLE_SR_DEBUGGER", d.ENABLE_SR_DEBUGGER},
      {"INITIALYZE_MANUALLY", d.INITIALYZE_MANUALLY},
      {"CHECK_FOR_UPDATE_MANUALLY", d.CHECK_FOR_UPDATE_MANUALLY},
      {"DISABLE_ADAPTIVE_BANNER", d.DISABLE_ADAPTIVE_BANNER},
      {"AMAZON_TEST_MODE_ENABLED", d.AMAZON_TEST_MODE_ENABLED},
  };
  for (const auto& [name, value] : switches) j[name] = value;
  j["BANNER_POSITION"] = vorne::AdPositionName(d.BANNER_POSITION);
  j["MREC_POSITION"] = vorne::AdPositionName(d.MREC_POSITION);
  const vorne::VorneColor& c = d.BANNER_BACKGROUND_COLOR;
  // Four plain numbers in braces become a JSON array; braces make an object only when each element
  // is a pair starting with a string.
  j["BANNER_BACKGROUND_COLOR"] = {c.r, c.g, c.b, c.a};
  j["ADJUST_ENVIRONMENT"] = d.ADJUST_ENVIRONMENT;
  j["STARTUP_TIMEOUT_SECONDS"] = d.STARTUP_TIMEOUT_SECONDS;
  return j;
}

// A value of the file against the same member of the record written out: texts, switches
// and whole numbers exactly, reals as the float they round to.
bool Agrees(const json& file, const json& read) {
  // The record's kind picks the rule, so a file may write 5 where the record holds 5.0. Both sides
  // are compared as floats: 0.1 parsed as a double differs from the float 0.1, yet rounds to it.
  if (read.is_number_float()) return file.is_number() && static_cast<float>(file.get<double>()) == read.get<float>();
  // HoldsWhole comes first because get on a real cuts it: 2.5 would become 2 and pass as equal to
  // 2.
  if (read.is_number_integer())
    return engine::HoldsWhole<std::int64_t>(file) && file.get<std::int64_t>() == read.get<std::int64_t>();
  if (read.is_array()) {
    if (!file.is_array() || file.size() != read.size()) return false;
    for (std::size_t i = 0; i < read.size(); ++i)
      if (!(file[i].is_number() && static_cast<float>(file[i].get<double>()) == read[i].get<float>())) return false;
    return true;
  }
  // JSON equality compares kinds too, so the text "true" does not agree with the switch true.
  return file == read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string problems;
  const VorneSdkData d = VorneSdkData::FromJson(text, problems);
  const json written = Write(d);
  // Tested before the file is looked at, so it covers the defaults as well. Infinity passes the
  // first half, hence isfinite.
  fuzz::Check(d.STARTUP_TIMEOUT_SECONDS > 0 && std::isfinite(d.STARTUP_TIMEOUT_SECONDS),
              "the start-up wait is a positive finite time");

  // The last two arguments give a discarded value instead of an exception, and skip comments, so
  // an object with comments in it still counts as one.
  const json file = json::parse(text, nullptr, false, true);
  if (file.is_discarded() || !file.is_object()) {
    // Compared as the full text, so nothing else may be reported beside it. Empty input lands here
    // too, since it does not parse.
    fuzz::Check(problems == "not a JSON object", "a file that is no object is reported as such");
    fuzz::Check(written == Write(VorneSdkData{}), "a file that is no object gives the defaults");
  } else {
    // One flag serves the whole file, because problems is one text for all members: a report of
    // any kind, even of an unknown name, accounts for a disagreement.
    bool allAgree = true;
    // Walks the file's own members, so a setting the file leaves out is not compared.
    for (const auto& [name, value] : file.items()) {
      if (!written.contains(name)) {
        fuzz::Check(problems.find("unknown setting " + name) != std::string::npos, "an unknown name is named");
        continue;
      }
      allAgree = allAgree && Agrees(value, written[name]);
    }
    fuzz::Check(allAgree || !problems.empty(), "a value read differs from the file's only with a problem reported");
  }

  std::string again;
  // A separate string takes this report, as problems may already hold text. dump throws on a
  // string that is not UTF-8, so the record must hold none.
  const VorneSdkData back = VorneSdkData::FromJson(written.dump(), again);
  fuzz::Check(again.empty(), "the record written out reads without a problem");
  // Compared through Write, so a field missing from Write would not be covered here.
  fuzz::Check(Write(back) == written, "write then read gives the same record");
  return 0;
}
