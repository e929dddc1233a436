// The notice of progress that cannot be saved: it follows the store's failed writes, lives on
// across scene changes, speaks the language chosen while it holds, and goes after a good save.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "presentation/SaveNotice.h"
#include "presentation/StaticLanguage.h"

using namespace engine;
using namespace kavo;
namespace fs = std::filesystem;

namespace {

class SaveNoticeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kavo_notice_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    store_ = (dir_ / "prefs.json").string();
    PlayerPrefs::Open(store_);
    Screen::SetSize(450, 975);
    for (const char* scene : {"First", "Second"})
      Runtime::Get().RegisterScene(scene, [] { Canvas::Create("Canvas"); });
    ASSERT_TRUE(Runtime::Get().LoadNow("First"));
  }
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove_all(dir_);
  }
  static bool StripShown() { return SaveNotice::instance && SaveNotice::instance->strip->activeSelf(); }
  static std::string Line() { return SaveNotice::instance->label->text; }

  fs::path dir_;
  std::string store_;
};

TEST_F(SaveNoticeTest, HoldsWhileSavesFailAcrossScenesAndLanguagesAndGoesAfterAGoodSave) {
  SaveNotice* notice = SaveNotice::Create();
  EXPECT_EQ(SaveNotice::Create(), notice) << "one notice for the process";
  PlayerPrefs::SetString("json_save", "{}");
  Frames(2);
  EXPECT_FALSE(StripShown()) << "the save went through";

  fs::remove(store_);
  fs::create_directory(store_);  // the store's file can no longer be replaced
  PlayerPrefs::SetString("json_save", R"({"c":0})");
  Frames(2);
  ASSERT_TRUE(StripShown());
  EXPECT_EQ(Line(), "Progress is not being saved") << "before any screen chose a language";

  ASSERT_TRUE(Runtime::Get().LoadNow("Second"));
  Frames(1);
  EXPECT_EQ(SaveNotice::instance, notice);
  EXPECT_TRUE(StripShown());

  StaticLanguage::SetTexts("Arabic");
  StaticLanguage::SetGroup(StaticLanguage::GroupOf("Arabic"));
  Frames(1);
  EXPECT_EQ(Line(), StaticLanguage::saveFailed);
  EXPECT_EQ(notice->label->font, StaticLanguage::notoFont);
  EXPECT_NE(Line(), "Progress is not being saved");

  fs::remove(store_);
  // The retries wait longer after each failure, at most 30 s.
  for (int i = 0; i < 40 * 60 && StripShown(); ++i) Frames(1);
  EXPECT_FALSE(StripShown());
  EXPECT_EQ(PlayerPrefs::FailedSaves(), 0);
  EXPECT_TRUE(fs::is_regular_file(store_));
}

}  // namespace
