// The kit's keyed data store: the file, typed round trips across a restart, failures on absent
// keys, and damaged files.
#include <filesystem>

#include "KitFixture.h"
#include "services/DataManagerImpl.h"

namespace {

using vorne::DataManagerError;
using vorne::DataManagerImpl;

// Binary mode keeps the bytes as they are on disk, so a test can compare the exact text. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Building the store and asking HasData must leave the disk alone; the typed setters are what
// create the file.
TEST_F(KitTest, ANewStoreHasNothingUntilTheFirstTypedSetterWritesTheFile) {
  DataManagerImpl store("vorne_sdk_saved_data");
  EXPECT_EQ(store.FilePath(), dir_ + "/vorne_sdk_saved_data.data");
  EXPECT_FALSE(store.HasData("anything"));
  EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
  store.SetInt("b", 3);
  store.SetString("a", "x");
  store.SetBool("c", true);
  store.SetFloat("d", 0.1f);
  // The exact text pins two rules: keys stay in the order they were set (b before a), and the
  // float 0.1f is written as 0.1, not as the longer digits it has when widened to a double.
  EXPECT_EQ(ReadAll(store.FilePath()), R"({"b":3,"a":"x","c":true,"d":0.1})");
}

TEST_F(KitTest, ASubFolderIsCreatedAndLogged) {
  // The capture has to exist before the store, because the folder is made and logged in the
  // constructor, before any value is set.
  engine::LogCapture log;
  DataManagerImpl store("update", "kit");
  EXPECT_TRUE(log.Contains("Directory created at " + dir_ + "/kit"));
  store.SetInt("n", 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/kit/update.data"));
}

// A value set, the store built again from its file, and the typed reading.
struct RoundTrip {
  const char* name;
  // Runs on the first store, and must leave its value on disk: the typed setters save by
  // themselves, while a case using SetData has to call SaveData.
  void (*set)(DataManagerImpl&);
  // Runs on a second store built from the file; it is const, so a check can only read.
  void (*check)(const DataManagerImpl&);
};
// GoogleTest finds this by argument lookup, and PrintToStringParamName turns its output into the
// test's suffix, so names must be unique and made of letters, digits or underscores.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class DataRoundTripTest : public KitTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(DataRoundTripTest, SurvivesARestart) {
  {
    // The inner scope destroys the writing store before the next one is built, so the reading can
    // come only from the file.
    DataManagerImpl store("data");
    GetParam().set(store);
  }
  const DataManagerImpl again("data");
  GetParam().check(again);
}

// Each case works on the key "k" alone; "other" is never set. In the bad-byte case the lone 0xFF
// comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DataRoundTripTest,
    ::testing::Values(
        RoundTrip{"IntThree", [](DataManagerImpl& s) { s.SetInt("k", 3); },
                  [](const DataManagerImpl& s) {
                    EXPECT_EQ(s.GetInt("k"), 3);
                    EXPECT_EQ(s.GetDataOfType<int>("k"), 3);
                    EXPECT_TRUE(std::holds_alternative<std::int64_t>(s.GetData("k")));
                  }},
        RoundTrip{"FloatTwoAndAHalfReadsTwo", [](DataManagerImpl& s) { s.SetFloat("k", 2.5f); },
                  [](const DataManagerImpl& s) {
                    // Reals read as int round to nearest with ties to even: 2.5 gives 2, 3.5 gives
                    // 4 and -2.5 gives -2. Rounding halves up would give 3 for the first, and
                    // cutting off the fraction 3 for the second.
                    EXPECT_EQ(s.GetInt("k"), 2);
                    EXPECT_EQ(s.GetFloat("k"), 2.5f);
                  }},
        RoundTrip{"FloatThreeAndAHalfReadsFour", [](DataManagerImpl& s) { s.SetFloat("k", 3.5f); },
                  [](const DataManagerImpl& s) { EXPECT_EQ(s.GetInt("k"), 4); }},
        RoundTrip{"NegativeHalfToEven", [](DataManagerImpl& s) { s.SetFloat("k", -2.5f); },
                  [](const DataManagerImpl& s) { EXPECT_EQ(s.GetInt("k"), -2); }},
        RoundTrip{"BoolAsNumber", [](DataManagerImpl& s) { s.SetBool("k", true); },
                  [](const DataManagerImpl& s) {
                    EXPECT_TRUE(s.GetBool("k"));
                    EXPECT_EQ(s.GetInt("k"), 1);
                    EXPECT_EQ(s.GetString("k"), "True");
                  }},
        RoundTrip{"NumberAsBoolAndText", [](DataManagerImpl& s) { s.SetInt("k", 0); },
                  [](const DataManagerImpl& s) {
                    EXPECT_FALSE(s.GetBool("k"));
                    EXPECT_EQ(s.GetString("k"), "0");
                  }},
        RoundTrip{"TextThatIsNotUtf8IsWrittenWithItsBadBytesReplaced", [](DataManagerImpl& s) { s.SetString("k", "a\xff"); },
                  [](const DataManagerImpl& s) { EXPECT_EQ(s.GetString("k"), "a\xef\xbf\xbd"); }},
        RoundTrip{"LongReadAsIntIsRefused", [](DataManagerImpl& s) {
                    s.SetData("k", std::int64_t{1} << 40);
                    s.SaveData();
                  },
                  [](const DataManagerImpl& s) {
                    // 2^40 does not fit an int, and its low 32 bits are all zero, so a plain
                    // narrowing would quietly read 0. The store throws instead, and the value
                    // stays readable as 64 bits.
                    EXPECT_THROW(s.GetDataOfType<int>("k"), DataManagerError);
                    EXPECT_EQ(s.GetDataOfType<std::int64_t>("k"), std::int64_t{1} << 40);
                  }},
        RoundTrip{"LargeRealReadAsIntIsRefused", [](DataManagerImpl& s) {
                    s.SetData("k", 1e300);
                    s.SaveData();
                  },
                  [](const DataManagerImpl& s) {
                    // 1e300 is beyond even 64 bits, and converting such a double to an integer is
                    // undefined in C++, so the range has to be checked before the cast.
                    EXPECT_THROW(s.GetDataOfType<int>("k"), DataManagerError);
                    EXPECT_THROW(s.GetDataOfType<std::int64_t>("k"), DataManagerError);
                    EXPECT_EQ(s.GetDataOfType<double>("k"), 1e300);
                  }},
        RoundTrip{"Text", [](DataManagerImpl& s) { s.SetString("k", "2024-05-01"); },
                  [](const DataManagerImpl& s) {
                    EXPECT_EQ(s.GetString("k"), "2024-05-01");
                    // With a second argument the getter returns that fallback for an absent key,
                    // where the one-argument form throws.
                    EXPECT_EQ(s.GetInt("other", 9), 9);
                    EXPECT_EQ(s.GetString("other", "d"), "d");
                  }}),
    ::testing::PrintToStringParamName());

TEST_F(KitTest, AbsentKeysFailWithTheStoresMessage) {
  DataManagerImpl store("vorne_sdk_saved_data");
  try {
    store.GetData("missing");
    FAIL() << "no failure";
  } catch (const DataManagerError& e) {
    EXPECT_STREQ(e.what(),
                 "The vorne_sdk_saved_dataDataManager does not contains this key. Use HasData() method before calling GetData()");
  }
  EXPECT_THROW(store.GetInt("missing"), DataManagerError);
  EXPECT_THROW(store.RemoveData("missing"), DataManagerError);
}

TEST_F(KitTest, SetAndRemoveChangeMemoryOnlyUntilSaved) {
  DataManagerImpl store("data");
  std::vector<std::string> seen;
  const int handle = store.SubscribeOnDataSet([&](const std::string& key, const vorne::DataValue&) { seen.push_back(key); });
  store.SetInt("kept", 1);
  store.SetData("unsaved", vorne::DataValue{std::int64_t{2}});
  store.RemoveData("kept");
  // Both setters notify the subscriber, in call order; RemoveData does not, or "kept" would be
  // listed twice.
  EXPECT_EQ(seen, (std::vector<std::string>{"kept", "unsaved"}));
  {
    // A second store on the same file shows what is on disk: SetInt has saved "kept", while the
    // later SetData and RemoveData have touched memory only.
    const DataManagerImpl disk("data");
    EXPECT_TRUE(disk.HasData("kept"));
    EXPECT_FALSE(disk.HasData("unsaved"));
  }
  store.SaveData();
  const DataManagerImpl disk("data");
  EXPECT_FALSE(disk.HasData("kept"));
  EXPECT_EQ(disk.GetInt("unsaved"), 2);
  store.UnsubscribeOnDataSet(handle);
  store.SetInt("late", 1);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(KitTest, DeleteSaveKeepsTheMapInMemory) {
  DataManagerImpl store("data");
  store.SetInt("k", 1);
  engine::LogCapture log;
  store.DeleteSave();
  EXPECT_TRUE(log.Contains("File deleted at " + store.FilePath()));
  EXPECT_TRUE(store.HasData("k"));
  // Deleting when the file is already gone is logged and does not throw.
  store.DeleteSave();
  EXPECT_TRUE(log.Contains("No save file to delete"));
  EXPECT_FALSE(DataManagerImpl("data").HasData("k"));
}

// An integer beyond 64 bits in the file is read as the real nearest to it, not wrapped round.
TEST_F(KitTest, AnIntegerBeyond64BitsIsReadAsAReal) {
  WriteFile("data.data", R"({"big":18446744073709551615,"top":9223372036854775807})");
  const DataManagerImpl store("data");
  // 18446744073709551615 is 2^64 - 1, which becomes the double 2^64. The other number, 2^63 - 1,
  // still fits and must stay an integer; std::get throws if the variant holds the other kind.
  EXPECT_EQ(std::get<double>(store.GetData("big")), 18446744073709551615.0);
  EXPECT_EQ(std::get<std::int64_t>(store.GetData("top")), INT64_MAX);
}

TEST_F(KitTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  // Three kinds of damage: JSON cut short, valid JSON whose root is not an object, and text that
  // is no JSON at all.
  for (const char* damaged : {"{\"k\":", "[1,2]", "not json"}) {
    WriteFile("data.data", damaged);
    engine::LogCapture log;
    DataManagerImpl store("data");
    EXPECT_FALSE(store.HasData("k"));
    EXPECT_TRUE(log.Contains("is not a data file")) << damaged;
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
    store.SetInt("k", 1);
    EXPECT_EQ(DataManagerImpl("data").GetInt("k"), 1);
  }
  // The rounds share one directory, so a later damaged file takes a numbered name and does not
  // overwrite the copy set aside before it.
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/data.data.damaged"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/data.data.damaged-2"));
}

}  // namespace
