// The progress records "json_save" and "json_history" as a damaged or hostile store may hold
// them, then a win. Loading and saving never crash nor take the star total outside what the
// game holds; a text that cannot be read is kept aside byte for byte; what the win wrote is
// JSON that the next start reads back to the same progress.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/JsonLimits.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "state/SaveManager.h"
#include "state/StarRating.h"
#include "state/StaticData.h"

using namespace kavo;
using engine::PlayerPrefs;

namespace {

// True when some "<key>_damaged..." entry holds exactly `text`.
bool KeptAside(const std::string& key, const std::string& text) {
  for (const auto& [name, value] : PlayerPrefs::All()) {
    if (name.rfind(key + "_damaged", 0) != 0) continue;
    if (const auto* s = std::get_if<std::string>(&value); s && *s == text) return true;
  }
  return false;
}

bool ReadsAsObject(const std::string& text) {
  const auto doc = engine::ParseOrderedJson(text);
  return doc && doc->is_object();
}

bool InRange() { return StaticData::_stars_total >= 0 && StaticData::_stars_total <= StarRating::kMaxStarsTotal; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool opened = (fuzz::QuietLog(), PlayerPrefs::Open(fuzz::ScratchDir() + "/never-written.json"), true);
  (void)opened;
  FuzzedDataProvider in(data, size);
  const int pack = in.ConsumeIntegralInRange(-1, 29);
  const int level = in.ConsumeIntegralInRange(-1, 81);
  const int stars = in.ConsumeIntegralInRange(0, 4);
  const bool hasSave = in.ConsumeBool();
  const bool hasHistory = in.ConsumeBool();
  const bool newLevel = in.ConsumeBool();
  const std::string save = in.ConsumeRandomLengthString(4096);
  const std::string history = in.ConsumeRemainingBytesAsString();

  PlayerPrefs::DeleteAll();
  engine::ProcessState::ResetAll();
  if (hasSave) PlayerPrefs::SetString("json_save", save);
  if (hasHistory) PlayerPrefs::SetString("json_history", history);

  SaveManager::Load();
  fuzz::Check(InRange(), "the loaded star total lies within what the game holds");
  if (hasSave && !ReadsAsObject(save)) fuzz::Check(KeptAside("json_save", save), "a damaged save is kept aside");

  StaticData::chartNumber = pack;
  StaticData::newLevel = newLevel;
  SaveManager::SaveLevel(level, stars);
  fuzz::Check(InRange(), "the star total after a win lies within what the game holds");
  if (hasHistory && !ReadsAsObject(history))
    fuzz::Check(KeptAside("json_history", history), "a damaged history is kept aside");

  const std::string savedSave = PlayerPrefs::GetString("json_save");
  const std::string savedHistory = PlayerPrefs::GetString("json_history");
  fuzz::Check(ReadsAsObject(savedSave), "the written save reads as an object");
  fuzz::Check(ReadsAsObject(savedHistory), "the written history reads as an object");
  const auto history2 = engine::ParseOrderedJson(savedHistory);
  const auto& won = (*history2)["b" + std::to_string(pack)]["l" + std::to_string(level)];
  fuzz::Check(won.is_number_integer() && won.get<int>() >= 1 && won.get<int>() <= StarRating::kMaxStars,
              "the win is in the history with 1 to 3 stars");

  // The next start reads back what the win wrote.
  const int total = StaticData::_stars_total;
  const auto progress = StaticData::chartProgress;
  const int session = StaticData::_session;
  SaveManager::Load();
  fuzz::Check(StaticData::_stars_total == total, "the next start reads the same star total");
  fuzz::Check(StaticData::chartProgress == progress, "the next start reads the same progress");
  fuzz::Check(StaticData::_session == (session == INT_MAX ? INT_MAX : session + 1), "the session counts on by one");
  return 0;
}
