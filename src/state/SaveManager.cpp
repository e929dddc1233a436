#include "state/SaveManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/Application.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "level/LevelNumbering.h"
#include "state/StarRating.h"
#include "state/StaticData.h"

namespace kavo {
namespace {

// Members keep the order they entered in, so a rewritten record reads like the stored one.
using Json = nlohmann::ordered_json;
using engine::PlayerPrefs;


int Clamped(long long value) {
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

// Stored values may be anything; sums saturate rather than overflow.
int Add(int a, long long b) { return Clamped(static_cast<long long>(a) + b); }

// A number read as an int, fractions cut towards zero; anything else is no number.
std::optional<int> IntOf(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(u);
  }
  if (v.is_number_integer()) return Clamped(v.get<std::int64_t>());
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    if (std::isnan(d)) return 0;
    if (d <= INT_MIN) return INT_MIN;
    if (d >= INT_MAX) return INT_MAX;
    return static_cast<int>(d);
  }
  return std::nullopt;
}

const Json* Member(const Json& obj, const std::string& key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A member that is missing or not a number reads as absent.
std::optional<int> IntMember(const Json& obj, const std::string& key) {
  const Json* m = Member(obj, key);
  return m ? IntOf(*m) : std::nullopt;
}

// The text stored under `key`. A number stored there is taken as its JSON text, so that a
// backup keeps it.
std::optional<std::string> StoredText(const std::string& key) {
  const auto& all = PlayerPrefs::All();
  const auto it = all.find(key);
  if (it == all.end()) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  if (const auto* i = std::get_if<int>(&it->second)) return Json(*i).dump();
  return Json(std::get<float>(it->second)).dump();
}

// The text as a JSON object, read within the limits of all outside text; otherwise nothing,
// with the reason in *why.
std::optional<Json> ParseObject(const std::string& text, std::string* why = nullptr) {
  auto parsed = engine::ParseOrderedJson(text, why);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    if (why) *why = "not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

std::string Dump(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Keeps a text that is about to be given up under "<key>_damaged", or the first free
// "<key>_damaged_<n>"; a backup already holding the same text is enough. Returns where it is.
std::string KeepDamaged(const std::string& key, const std::string& text) {
  std::string name = key + "_damaged";
  for (int n = 2;; ++n) {
    const auto held = StoredText(name);
    if (!held) {
      PlayerPrefs::SetString(name, text);
      return name;
    }
    if (*held == text) return name;
    name = key + "_damaged_" + std::to_string(n);
  }
}

// The stored record under `key`, or `fallback` when none is stored or it is no JSON object
// (the damaged text is then kept aside and logged).
Json ReadRecord(const std::string& key, const std::optional<std::string>& text,
                const Json& fallback, const char* fallbackName) {
  if (!text) return fallback;
  std::string why;
  if (auto parsed = ParseObject(*text, &why)) return std::move(*parsed);
  const std::string backup = KeepDamaged(key, *text);
  engine::Debug::LogError("SaveManager: the stored \"" + key + "\" cannot be read (" + why +
                          "); starting from " + fallbackName + ", the damaged text is kept under \"" +
                          backup + "\"");
  return fallback;
}

Json InitialRecord() {
  if (auto parsed = ParseObject(SaveManager::init_json_save)) return std::move(*parsed);
  return Json::parse(SaveManager::kInitialRecord);
}

// Where a record is written into, with the stored text it came from for backups.
struct Target {
  const std::string& key;
  const std::optional<std::string>& text;
};

void ReportReplaced(const Target& target, const std::string& path, const char* expected) {
  const std::string backup = target.text ? KeepDamaged(target.key, *target.text) : "";
  const std::string kept =
      backup.empty() ? "" : ", the original text is kept under \"" + backup + "\"";
  engine::Debug::LogError("SaveManager: " + path + " in the stored \"" + target.key +
                          "\" is not " + expected + "; replacing it" + kept);
}

// The object member `key` of `parent`, created when missing and replaced when of another kind.
Json& ObjectMember(Json& parent, const std::string& key, const Target& target) {
  const Json* m = Member(parent, key);
  if (m && !m->is_object()) ReportReplaced(target, "\"" + key + "\"", "an object");
  if (!m || !m->is_object()) parent[key] = Json::object();
  return parent[key];
}

void SetIntMember(Json& obj, const std::string& key, int value, const Target& target,
                  const std::string& path) {
  const Json* m = Member(obj, key);
  if (m && !IntOf(*m)) ReportReplaced(target, path, "a number");
  obj[key] = value;
}

// The star total as stored, within what the game can hold: a value outside 0 to the stars of
// every level is brought into range and logged, the stored text kept aside.
int StarsTotalOf(const Json& record, const Target& target) {
  const auto stored = IntMember(record, "s");
  if (!stored) return 0;
  const int total = std::clamp(*stored, 0, StarRating::kMaxStarsTotal);
  if (total != *stored) {
    const std::string backup = target.text ? KeepDamaged(target.key, *target.text) : "";
    engine::Debug::LogError("SaveManager: the stored star total " + Dump(record["s"]) + " lies outside 0 to " +
                            std::to_string(StarRating::kMaxStarsTotal) + "; read as " + std::to_string(total) +
                            (backup.empty() ? "" : ", the original text is kept under \"" + backup + "\""));
  }
  return total;
}

// A level's best stars from the history; a value outside 0 to 3 is damaged: reported (the
// original text kept aside) and read as no best, so it can neither add nor take stars.
std::optional<int> BestOf(const Json& packHistory, const std::string& levelKey, const Target& target,
                          const std::string& path) {
  const Json* m = Member(packHistory, levelKey);
  if (!m) return std::nullopt;
  const auto best = IntOf(*m);
  if (best && *best >= 0 && *best <= StarRating::kMaxStars) return best;
  ReportReplaced(target, path, "a star count from 0 to 3");
  return std::nullopt;
}

void SetChartProgress(int pack, int progress) {
  if (pack >= 0 && pack < static_cast<int>(StaticData::chartProgress.size()))
    StaticData::chartProgress[static_cast<std::size_t>(pack)] = progress;
}

}  // namespace

bool SaveManager::Load() {
  const std::string saveKey = "json_save";
  const auto saveText = StoredText(saveKey);
  const Json record = ReadRecord(saveKey, saveText, InitialRecord(), "the initial record");
  if (!saveText) PlayerPrefs::SetString("first_version", engine::Application::version);

  StaticData::_session = Add(IntMember(record, "se").value_or(0), 1);
  StaticData::_stars_total = StarsTotalOf(record, Target{saveKey, saveText});
  const Json* progress = Member(record, "l");
  for (std::size_t i = 0; i < StaticData::chartProgress.size(); ++i)
    StaticData::chartProgress[i] =
        progress ? IntMember(*progress, "b" + std::to_string(i)).value_or(0) : 0;
  if (PlayerPrefs::HasKey("levels"))
    StaticData::_levels_total = PlayerPrefs::GetInt("levels", StaticData::_levels_total);
  StaticData::hasSound = !PlayerPrefs::HasKey("nosound");
  StaticData::hasMusic = !PlayerPrefs::HasKey("nomusic");
  StaticData::hasNotif = !PlayerPrefs::HasKey("nonotifications");

  progress_loaded = true;
  return !saveText;
}

void SaveManager::SaveLevel(int level, int stars) {
  stars = std::clamp(stars, 1, StarRating::kMaxStars);
  const int p = StaticData::chartNumber;
  const std::string pack = "b" + std::to_string(p);
  const int won = Add(level, 1);

  const std::string saveKey = "json_save";
  const auto saveText = StoredText(saveKey);
  const Target save{saveKey, saveText};
  Json record = ReadRecord(saveKey, saveText, InitialRecord(), "the initial record");

  Json& packs = ObjectMember(record, "l", save);
  const auto progress = IntMember(packs, pack);
  if (!progress || *progress < won) {
    SetIntMember(packs, pack, won, save, "\"l\".\"" + pack + "\"");
    SetChartProgress(p, won);
  }

  const std::string historyKey = "json_history";
  const auto historyText = StoredText(historyKey);
  const Target hist{historyKey, historyText};
  Json history = ReadRecord(historyKey, historyText, Json::object(), "an empty history");

  Json& packHistory = ObjectMember(history, pack, hist);
  const std::string levelKey = "l" + std::to_string(level);
  const auto best = BestOf(packHistory, levelKey, hist, "\"" + pack + "\".\"" + levelKey + "\"");
  if (!best) {
    packHistory[levelKey] = stars;
    StaticData::_stars_total = Add(StaticData::_stars_total, stars);
  } else if (*best < stars) {
    StaticData::_stars_total =
        Add(StaticData::_stars_total, static_cast<long long>(stars) - *best);
    packHistory[levelKey] = stars;
  }
  StaticData::_stars_total = std::clamp(StaticData::_stars_total, 0, StarRating::kMaxStarsTotal);

  record["s"] = StaticData::_stars_total;
  record["se"] = StaticData::_session;
  PlayerPrefs::SetString(saveKey, Dump(record));
  PlayerPrefs::SetString(historyKey, Dump(history));

  if (StaticData::newLevel) {
    StaticData::_levels_total = Add(StaticData::_levels_total, 1);
    PlayerPrefs::SetInt("levels", StaticData::_levels_total);
  }

  // The last level of a pack keeps the board on it.
  if (won % level::kLevelsPerPack == 0) return;
  StaticData::_chosen_level = Add(StaticData::_chosen_level, 1);
  StaticData::newLevel = !IntMember(packHistory, "l" + std::to_string(won));
}

void SaveManager::SaveDebugTotals(int starsTotal, std::optional<int> firstPackProgress) {
  const std::string saveKey = "json_save";
  const auto saveText = StoredText(saveKey);
  const Target save{saveKey, saveText};
  Json record = ReadRecord(saveKey, saveText, Json::parse(kInitialRecord), "the initial record");
  SetIntMember(record, "s", starsTotal, save, "\"s\"");
  if (firstPackProgress) SetIntMember(ObjectMember(record, "l", save), "b0", *firstPackProgress, save, "\"l\".\"b0\"");
  PlayerPrefs::SetString(saveKey, Dump(record));
}

void SaveManager::ResetToInitial() {
  init_json_save = kInitialRecord;
  progress_loaded = false;
}

void SaveManager::Show(nlohmann::json& out) {
  out = nlohmann::json{
      {"progress_loaded", progress_loaded},
      {"init_json_save", init_json_save},
  };
}

}  // namespace kavo
