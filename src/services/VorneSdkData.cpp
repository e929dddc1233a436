/*
 * Turns the settings JSON into a VorneSdkData record. LoadAsset reads the text and hands it to
 * FromJson, which looks each member up by name in a table of setters; a setter checks the value's
 * kind before it writes its field. A refused value leaves that field's default and adds a note to
 * one problem text, so a bad member does not cost the others. LoadAsset logs the collected notes
 * as a single error.
 */
#include "services/VorneSdkData.h"

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Assets.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"

namespace vorne {
namespace {

using nlohmann::json;

// The index is the enumerator's value, as Position and AdPositionName cast between the two, so the
// order here must follow AdPosition. "BottomCenter", for example, is read as value 7.
constexpr const char* kPositionNames[] = {"TopLeft",    "TopCenter",  "TopRight",     "Centered",   "CenterLeft",
                                          "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};

using Setter = std::function<bool(VorneSdkData&, const json&)>;

// The captured member pointer lets one function serve the text fields. The kind is tested first
// because get throws on a value of another kind.
Setter Text(std::string VorneSdkData::*field) {
  return [field](VorneSdkData& d, const json& v) {
    if (!v.is_string()) return false;
    d.*field = v.get<std::string>();
    return true;
  };
}

// Takes JSON true and false alone: 1 or "true" is refused and the default stays.
Setter Switch(bool VorneSdkData::*field) {
  return [field](VorneSdkData& d, const json& v) {
    if (!v.is_boolean()) return false;
    d.*field = v.get<bool>();
    return true;
  };
}

// Names match exactly, case included, so "bottomcenter" is refused. The loop bound is the length
// of kPositionNames and must change with it.
Setter Position(AdPosition VorneSdkData::*field) {
  return [field](VorneSdkData& d, const json& v) {
    if (!v.is_string()) return false;
    for (int i = 0; i < 9; ++i)
      if (v.get<std::string>() == kPositionNames[i]) {
        d.*field = static_cast<AdPosition>(i);
        return true;
      }
    return false;
  };
}

// A number as the float it rounds to; nothing when it is none or lies beyond a float's range.
std::optional<float> FloatOf(const json& v) {
  if (!v.is_number()) return std::nullopt;
  const float f = v.get<float>();
  // 1e39 is finite as a double but turns into infinity as a float, so it is refused here.
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// Built at the first call, so it does not depend on the order in which static objects of other
// files are set up. A field added to the record needs a row here, or FromJson reports its name as
// an unknown setting.
const std::map<std::string, Setter>& Setters() {
  using D = VorneSdkData;
  static const std::map<std::string, Setter> setters = {
      {"APPLOVIN_TOKEN", Text(&D::APPLOVIN_TOKEN)},
      {"ADJUST_TOKEN", Text(&D::ADJUST_TOKEN)},
      {"ADJUST_IAP_EVENT_TOKEN", Text(&D::ADJUST_IAP_EVENT_TOKEN)},
      {"ANDROID_BANNER_AD_UNIT_ID", Text(&D::ANDROID_BANNER_AD_UNIT_ID)},
      {"ANDROID_REWARDED_AD_UNIT_ID", Text(&D::ANDROID_REWARDED_AD_UNIT_ID)},
      {"ANDROID_INTERSTITIAL_AD_UNIT_ID", Text(&D::ANDROID_INTERSTITIAL_AD_UNIT_ID)},
      {"ANDROID_MREC_AD_UNIT_ID", Text(&D::ANDROID_MREC_AD_UNIT_ID)},
      {"IOS_BANNER_AD_UNIT_ID", Text(&D::IOS_BANNER_AD_UNIT_ID)},
      {"IOS_REWARDED_AD_UNIT_ID", Text(&D::IOS_REWARDED_AD_UNIT_ID)},
      {"IOS_INTERSTITIAL_AD_UNIT_ID", Text(&D::IOS_INTERSTITIAL_AD_UNIT_ID)},
      {"IOS_MREC_AD_UNIT_ID", Text(&D::IOS_MREC_AD_UNIT_ID)},
      {"IOS_AMAZON_APP_ID", Text(&D::IOS_AMAZON_APP_ID)},
      {"ANDROID_AMAZON_APP_ID", Text(&D::ANDROID_AMAZON_APP_ID)},
      {"AMAZON_ANDROID_BANNER_AD_UNIT_ID", Text(&D::AMAZON_ANDROID_BANNER_AD_UNIT_ID)},
      {"AMAZON_ANDROID_REWARDED_AD_UNIT_ID", Text(&D::AMAZON_ANDROID_REWARDED_AD_UNIT_ID)},
      {"AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID", Text(&D::AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID)},
      {"AMAZON_ANDROID_MREC_AD_UNIT_ID", Text(&D::AMAZON_ANDROID_MREC_AD_UNIT_ID)},
      {"AMAZON_IOS_BANNER_AD_UNIT_ID", Text(&D::AMAZON_IOS_BANNER_AD_UNIT_ID)},
      {"AMAZON_IOS_REWARDED_AD_UNIT_ID", Text(&D::AMAZON_IOS_REWARDED_AD_UNIT_ID)},
      {"AMAZON_IOS_INTERSTITIAL_AD_UNIT_ID", Text(&D::AMAZON_IOS_INTERSTITIAL_AD_UNIT_ID)},
      {"AMAZON_IOS_MREC_AD_UNIT_ID", Text(&D::AMAZON_IOS_MREC_AD_UNIT_ID)},
      {"IOS_ADMOB_ID", Text(&D::IOS_ADMOB_ID)},
      {"ANDROID_ADMOB_ID", Text(&D::ANDROID_ADMOB_ID)},
      {"BANNER_POSITION", Position(&D::BANNER_POSITION)},
      {"MREC_POSITION", Position(&D::MREC_POSITION)},
      {"BANNER_BACKGROUND_COLOR",
       [](D& d, const json& v) {
         // The four numbers go into a local array first, so [1, 0, "x", 1] leaves the whole
         // default colour and not a half-written one.
         if (!v.is_array() || v.size() != 4) return false;
         float c[4];
         for (int i = 0; i < 4; ++i) {
           const std::optional<float> f = FloatOf(v[static_cast<std::size_t>(i)]);
           if (!f) return false;
           c[i] = *f;
         }
         d.BANNER_BACKGROUND_COLOR = {c[0], c[1], c[2], c[3]};
         return true;
       }},
      {"PRIVACY_POLICY_URL", Text(&D::PRIVACY_POLICY_URL)},
      {"STORE_PAGE_URL", Text(&D::STORE_PAGE_URL)},
      {"ADJUST_ENVIRONMENT",
       [](D& d, const json& v) {
         // The whole-number test stands first, so get runs only on a value that passed it. 2 or
         // "1" is refused and 0 (sandbox) stays.
         if (!engine::HoldsWhole<int>(v) || (v.get<int>() != 0 && v.get<int>() != 1)) return false;
         d.ADJUST_ENVIRONMENT = v.get<int>();
         return true;
       }},
      {"SHOW_APPLOVIN_MEDATION_DEBUGGER", Switch(&D::SHOW_APPLOVIN_MEDATION_DEBUGGER)},
      {"SHOW_VORNE_DEBUGGER", Switch(&D::SHOW_VORNE_DEBUGGER)},
      {"ENABLE_SR_DEBUGGER", Switch(&D::ENABLE_SR_DEBUGGER)},
      {"INITIALYZE_MANUALLY", Switch(&D::INITIALYZE_MANUALLY)},
      {"CHECK_FOR_UPDATE_MANUALLY", Switch(&D::CHECK_FOR_UPDATE_MANUALLY)},
      {"DISABLE_ADAPTIVE_BANNER", Switch(&D::DISABLE_ADAPTIVE_BANNER)},
      {"AMAZON_TEST_MODE_ENABLED", Switch(&D::AMAZON_TEST_MODE_ENABLED)},
      {"STARTUP_TIMEOUT_SECONDS",
       [](D& d, const json& v) {
         const std::optional<float> f = FloatOf(v);
         // Zero and negative waits are refused, which keeps the default of 6 seconds.
         if (!f || *f <= 0) return false;
         d.STARTUP_TIMEOUT_SECONDS = *f;
         return true;
       }},
  };
  return setters;
}

}  // namespace

// The index is not checked: p must be one of the nine named positions.
const char* AdPositionName(AdPosition p) { return kPositionNames[static_cast<int>(p)]; }

// Notes are appended to `problems`, so the caller passes an empty text and can take a still empty
// one as full success.
VorneSdkData VorneSdkData::FromJson(const std::string& text, std::string& problems) {
  VorneSdkData d;
  // The last two arguments turn exceptions off and let the file contain comments. Malformed text
  // therefore comes back as a discarded value, tested below.
  const json doc = json::parse(text, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object()) {
    problems = "not a JSON object";
    return d;
  }
  auto note = [&problems](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  for (const auto& [name, value] : doc.items()) {
    const auto it = Setters().find(name);
    if (it == Setters().end()) note("unknown setting " + name);
    else if (!it->second(d, value)) note(name + " has the wrong kind or value");
  }
  return d;
}

VorneSdkData VorneSdkData::LoadAsset(const std::string& relativePath) {
  const std::optional<std::string> text = engine::Assets::ReadText(relativePath);
  // Only an unreadable file ends here. An empty one goes on to FromJson and is reported as "not a
  // JSON object".
  if (!text) {
    engine::Debug::LogError("VorneSdk settings missing (" + relativePath + "): built-in defaults, no advert format");
    return {};
  }
  std::string problems;
  VorneSdkData d = FromJson(*text, problems);
  if (!problems.empty())
    engine::Debug::LogError("VorneSdk settings " + relativePath + ": " + problems + " (built-in defaults there)");
  return d;
}

}  // namespace vorne
