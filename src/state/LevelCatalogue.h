#pragma once
// The level catalogue: which authored level set holds each level-set index, parsed once into
// level records when the catalogue is built (the main menu builds it on its first opening in
// the process) and only read afterwards. The board looks its level up here instead of reading
// level-set texts.
//
// Which sets go in is the catalogue rule: installs whose progress store wrote "first_version"
// get the newer versions of sets 0 to 13, every other install the first versions throughout.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelNumbering.h"
#include "level/LevelRecord.h"

namespace kavo {

class LevelCatalogue {
 public:
  // The authored texts the catalogue is built from: the base text and one level-set text
  // per level-set index, first versions and newer versions.
  struct Sources {
    std::string base;
    std::vector<std::string> levels;
    std::vector<std::string> levelsV2;
  };

  // Applies the catalogue rule to the given texts and sets StaticData::GameJSON to the base
  // text. A set that does not parse is logged and left out; its levels then read as missing.
  void Build(const Sources& sources, bool firstVersion);

  // Reads the authored texts from the assets folder: levels/base.json, then
  // levels/levels_NN.json and levels/levels_v2_NN.json from 00 up to the first one missing.
  static Sources ReadAssets();

  // What the main menu's first opening does before the board can play: the progress load
  // (unless done), then StaticData's catalogue built from the assets by the rule that load
  // decides. For screens opened without the main menu before them.
  static void LoadProgressAndBuild();

  // Adds (or replaces) one level set from its text; false, logged, when it is no level set.
  bool AddSet(level::LevelSetIndex index, std::string_view text, const std::string& source);
  void Clear() { sets_.clear(); }

  bool empty() const { return sets_.empty(); }
  std::size_t size() const { return sets_.size(); }
  bool HasSet(level::LevelSetIndex index) const { return sets_.count(index.value) != 0; }
  std::vector<int> SetIndexes() const;

  // The record of a global level in the level set the board reads it from; null when the set
  // or the record is missing.
  const level::LevelRecord* Find(level::LevelSetIndex set, level::GlobalLevel levelNumber) const;
  // The same, in the set its number belongs to.
  const level::LevelRecord* Find(level::GlobalLevel levelNumber) const { return Find(levelNumber.set(), levelNumber); }

 private:
  std::map<int, level::LevelSet> sets_;
};

}  // namespace kavo
