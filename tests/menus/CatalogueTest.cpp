// The level catalogue the main menu's first opening builds: which level sets an install plays,
// and that it is built once per process.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "MenusFixture.h"
#include "engine/PlayerPrefs.h"
#include "level/LevelNumbering.h"
#include "menus/MainSettingsManager.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

std::string ShippedGrid(const std::string& file, level::GlobalLevel number) {
  std::ifstream in(std::string(KAVO_ASSET_DIR) + "/levels/" + file);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str())[number.RecordKey()]["g"].get<std::string>();
}

std::string CatalogueGrid(level::LevelSetIndex set, level::GlobalLevel number) {
  const level::LevelRecord* r = StaticData::GameJSON_levels.Find(set, number);
  return r ? r->g : "(missing)";
}

class Catalogue : public MenusTest {};

struct VersionCase {
  const char* what;
  bool savedRecord;
  bool firstVersionStored;
  const char* firstSets;  // the file pattern sets 0 to 13 come from
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << CaseName(c.what); }

class CatalogueVersions : public Catalogue, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(CatalogueVersions, TheInstallDecidesWhichVersionOfTheFirstFourteenSetsItPlays) {
  const VersionCase& c = GetParam();
  if (c.savedRecord) PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":4},"s":9,"se":2,"dse":0})");
  if (c.firstVersionStored) PlayerPrefs::SetString("first_version", "0.9.0");
  Open("MainMenu");
  EXPECT_EQ(PlayerPrefs::HasKey("first_version"), c.firstVersionStored || !c.savedRecord);
  EXPECT_EQ(StaticData::GameJSON_levels.size(), static_cast<std::size_t>(level::kPackCount));
  EXPECT_EQ(StaticData::GameJSON, "{\"version\":1}\n");
  for (const int set : {0, 4, 13}) {
    char file[64];
    std::snprintf(file, sizeof file, c.firstSets, set);
    const level::GlobalLevel number = level::GlobalLevel::Of({set}, 16);
    EXPECT_EQ(CatalogueGrid({set}, number), ShippedGrid(file, number)) << file;
  }
  // Sets 14 to 27 have one version.
  const level::GlobalLevel late = level::GlobalLevel::Of({20}, 4);
  EXPECT_EQ(CatalogueGrid({20}, late), ShippedGrid("levels_20.json", late));
}

INSTANTIATE_TEST_SUITE_P(
    Installs, CatalogueVersions,
    ::testing::Values(
        // The progress load writes first_version before the catalogue is built.
        VersionCase{"fresh install", false, false, "levels_v2_%02d.json"},
        VersionCase{"never won since first_version came", false, true, "levels_v2_%02d.json"},
        VersionCase{"old install with a saved record and no first_version", true, false, "levels_%02d.json"},
        VersionCase{"first_version written before the first win", true, true, "levels_v2_%02d.json"}),
    ::testing::PrintToStringParamName());

TEST_F(Catalogue, IsBuiltOnceAProcessWhateverLaterVisitsFind) {
  Open("MainMenu");
  EXPECT_EQ(Manager<MainSettingsManager>("MainSettingsManager")->builds, 1);
  const level::GlobalLevel number = level::GlobalLevel::Of({2}, 7);
  const std::string first = CatalogueGrid({2}, number);
  EXPECT_EQ(first, ShippedGrid("levels_v2_02.json", number));
  Frames(90);  // the first entry animation ends
  ASSERT_TRUE(StaticData::gameHasStared);

  // A later visit would choose the first versions now, but keeps what the process has.
  PlayerPrefs::DeleteKey("first_version");
  PlayerPrefs::SetString("json_save", R"({"c":0,"l":{},"s":0,"se":0,"dse":0})");
  Open("MainMenu");
  EXPECT_EQ(Manager<MainSettingsManager>("MainSettingsManager")->builds, 0);
  EXPECT_EQ(CatalogueGrid({2}, number), first);
}

struct AloneCase {
  const char* what;
  const char* save;  // stored "json_save", or none
  const char* firstSet;
};
void PrintTo(const AloneCase& c, std::ostream* os) { *os << CaseName(c.what); }

class CatalogueAlone : public Catalogue, public ::testing::WithParamInterface<AloneCase> {};

// No main menu has loaded the progress: the catalogue's builder loads it itself, so a fresh
// install writes "first_version" first and plays the newer sets, an old one the first ones.
TEST_P(CatalogueAlone, TheRuleHoldsWhicheverIsCreatedFirst) {
  const AloneCase& c = GetParam();
  if (c.save) PlayerPrefs::SetString("json_save", c.save);
  // Authored as a scene does: its sets named before it wakes.
  GameObject* lone = GameObject::Create("Lone");
  lone->SetActive(false);
  auto* built = MainSettingsManager::CreateWithShippedSets(lone);
  lone->SetActive(true);
  EXPECT_EQ(built->builds, 1);
  const level::GlobalLevel number = level::GlobalLevel::Of({3}, 9);
  EXPECT_EQ(CatalogueGrid({3}, number), ShippedGrid(c.firstSet, number));
}

INSTANTIATE_TEST_SUITE_P(Installs, CatalogueAlone,
                         ::testing::Values(AloneCase{"fresh install", nullptr, "levels_v2_03.json"},
                                           AloneCase{"old install", R"({"c":0,"l":{"b0":4},"s":9,"se":2,"dse":0})",
                                                     "levels_03.json"}),
                         ::testing::PrintToStringParamName());

TEST_F(Catalogue, AScreenOpenedStraightAwayKeepsTheCatalogueItBuilt) {
  // The board or a menu opened from the command line builds it before the main menu exists.
  LevelCatalogue::LoadProgressAndBuild();
  const std::size_t sets = StaticData::GameJSON_levels.size();
  Open("MainMenu");
  EXPECT_EQ(Manager<MainSettingsManager>("MainSettingsManager")->builds, 0);
  EXPECT_EQ(StaticData::GameJSON_levels.size(), sets);
}

}  // namespace
