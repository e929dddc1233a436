// A level record as the catalogue hands it to the board. Whatever the record check accepts,
// the board can show: encoding it and reading it back gives the same record, and decoding,
// packing the panel and playing stay inside the board and its extra rows.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/JsonLimits.h"
#include "level/LevelRecord.h"
#include "level/PanelPacking.h"
#include "level/Play.h"

using namespace kavo::level;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = engine::ParseJson(text);
  if (!doc) return 0;
  std::string error;
  const auto record = ParseLevelRecord(*doc, &error);
  if (!record) {
    fuzz::Check(!error.empty(), "a refused record says why");
    return 0;
  }
  fuzz::Check(!UnplayableReason(*record), "an accepted record is one the board can show");

  const auto again = engine::ParseJson(EncodeLevelRecord(*record));
  fuzz::Check(again.has_value(), "an encoded record is JSON within the limits");
  const auto back = ParseLevelRecord(*again);
  fuzz::Check(back && *back == *record, "encode then parse gives the same record");

  const DecodedLevel d = DecodeLevel(*record);
  fuzz::Check(static_cast<int>(d.alvCoordXY.size()) == record->b + record->e, "one cell list per block");
  fuzz::Check(d.extraGridHeight <= kMaxExtraRows, "extra rows within the board's limit");
  fuzz::Check(d.alvToFill == std::popcount(d.fillMask), "cells to fill are the main blocks' cells");
  for (std::size_t i = 0; i < d.alvCoordXY.size(); ++i) {
    for (const Cell& c : d.alvCoordXY[i]) {
      const bool main = static_cast<int>(i) < record->b;
      fuzz::Check(c.x >= 0 && c.x < kBoardWidth, "a block cell lies in a column of the board");
      fuzz::Check(main ? c.y >= 0 && c.y < kBoardHeight : c.y >= kBoardHeight && c.y < kBoardHeight + d.extraGridHeight,
                  "a block cell lies in its rows");
    }
  }
  (void)ValidateLevel(*record);

  // The board's panel at its two heights, then a few moves by the rules.
  for (int height : {7, 8}) {
    const PanelPacking packing = PackPanel(d.alvCoordXY, record->p, 11, height);
    fuzz::Check(packing.places.size() == d.alvCoordXY.size(), "one panel place per block");
    Play play(d, packing.places);
    for (int b = 0; b < play.blockCount(); ++b) {
      for (const Cell& c : d.alvCoordXY[static_cast<std::size_t>(b)]) {
        if (c.y >= kBoardHeight) continue;
        if (play.Place(b, c)) break;
      }
    }
    fuzz::Check(play.coveredCount() <= kBoardCells, "no more cells covered than the board has");
    play.ResetAll();
    fuzz::Check(play.coveredCount() == 0, "reset frees the board");
  }
  return 0;
}
