#pragma once
// On the main menu: the first time it opens in the process, gathers the level sets of the
// install into the level catalogue the board reads. Installs whose progress store wrote
// "first_version" play the newer versions of sets 0 to 13; the others keep the first versions.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "state/LevelCatalogue.h"

namespace kavo {

class MainSettingsManager : public engine::BehaviourOf<MainSettingsManager> {
 public:
  static constexpr const char* kTypeName = "MainSettingsManager";

  // Authored: text assets, by their path under the assets folder.
  std::string json_block_base = "levels/base.json";
  std::vector<std::string> json_block_levels;     // one per level-set index, 0 to 27
  std::vector<std::string> json_block_levels_v2;  // newer versions of sets 0 to 13

  int builds = 0;  // catalogues this object built (0 or 1)

  void Awake() override { BuildCatalogue(); }
  // Builds the catalogue unless the process already has one, loading the progress first when
  // nothing has yet (the rule depends on what that load writes).
  void BuildCatalogue();
  // The texts of the authored assets; a missing one is logged and reads as empty.
  LevelCatalogue::Sources ReadSources() const;
  // The level sets as shipped: levels/levels_NN.json and levels/levels_v2_NN.json.
  static MainSettingsManager* CreateWithShippedSets(engine::GameObject* owner);

  void Inspect(engine::Fields& f) const override;
};

}  // namespace kavo
