// A level-set text as the catalogue reads it: the catalogue takes it exactly when it is JSON
// within the limits and an object, and the set it holds written out and read again is the
// same set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/JsonLimits.h"
#include "level/LevelRecord.h"
#include "state/LevelCatalogue.h"

using namespace kavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  LevelCatalogue catalogue;
  const bool added = catalogue.AddSet({0}, text, "fuzz");
  const auto doc = engine::ParseJson(text);
  std::vector<std::string> errors;
  const auto set = doc ? level::ReadLevelSet(*doc, &errors) : std::nullopt;
  fuzz::Check(added == set.has_value(), "the catalogue takes a set exactly when it reads as one");
  if (!set) return 0;

  for (const auto& [number, record] : *set) {
    fuzz::Check(number > 0, "level numbers are positive");
    fuzz::Check(!level::UnplayableReason(record), "every record kept is playable");
    const level::LevelRecord* found = catalogue.Find({0}, level::GlobalLevel{number - 1});
    fuzz::Check(found && *found == record, "the catalogue finds each record by its number");
  }
  const auto again = engine::ParseJson(level::EncodeLevelSet(*set));
  fuzz::Check(again.has_value(), "a written set is JSON within the limits");
  std::vector<std::string> none;
  const auto back = level::ReadLevelSet(*again, &none);
  fuzz::Check(back && *back == *set && none.empty(), "write then read gives the same set");
  return 0;
}
