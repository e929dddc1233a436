// Numbers and dates as text the way stored values and log lines have always been written, and
// the kit's settings record read from its file.
#include "KitFixture.h"
#include "services/Invariant.h"
#include "services/VornePlayerInfo.h"
#include "services/VorneSdkData.h"

namespace {

struct FloatCase {
  const char* name;
  float value;
  const char* text;
};
void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.name; }

class FloatTextTest : public ::testing::TestWithParam<FloatCase> {};

// The text is compared character by character, so the capital E, the sign and the two-digit
// exponent are part of the contract. Stored values and log lines in this form would no longer
// match if any of them changed.
TEST_P(FloatTextTest, SevenSignificantDigits) { EXPECT_EQ(vorne::FloatText(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Values, FloatTextTest,
    ::testing::Values(FloatCase{"InstallTime", 1609459200.f * 1000.f, "1.609459E+12"},
                      FloatCase{"TrailingZerosDropped", 1700000000000.f, "1.7E+12"}, FloatCase{"Half", 0.5f, "0.5"},
                      FloatCase{"Zero", 0.f, "0"}, FloatCase{"Negative", -1.25f, "-1.25"},
                      FloatCase{"SevenDigits", 1234567.f, "1234567"},
                      FloatCase{"EightDigitsRounded", 12345678.f, "1.234568E+07"},
                      FloatCase{"HalfAwayFromZero", 12345665.f, "1.234567E+07"},
                      FloatCase{"TenThousandth", 0.0001f, "0.0001"}, FloatCase{"HundredThousandth", 0.00001f, "1E-05"},
                      FloatCase{"Third", 1.f / 3.f, "0.3333333"}, FloatCase{"Whole", 45.f, "45"},
                      FloatCase{"RoundedUpToTheNextPower", 9999999.5f, "1E+07"}),
    ::testing::PrintToStringParamName());

TEST(Texts, DayCountAndInstallTimeInThePlayerInfoLine) {
  // Twelve hours in 32-bit float arithmetic, and an install time as the float it is kept in.
  const float days = static_cast<float>(std::int64_t{43200000}) / 86400000.f;
  const vorne::VornePlayerInfo info(days, static_cast<float>(std::int64_t{1609459200000}), 3, false, "20210101");
  // The line holds the fields in constructor order, the floats in the FloatText form and the flag
  // as False with a capital. 43200000 / 86400000 gives the 0.5.
  EXPECT_EQ(info.Describe(), "Player Info => 0.5 1.609459E+12 3 False 20210101");
  // The subtraction is done in 64-bit integers and only its result becomes a float: 90540800000 /
  // 86400000 = 1047.9259, written as 1047.926. Floats of about 1.6E+12 are 131072 ms apart, so
  // subtracting after the conversion could be off by minutes.
  const float odd = static_cast<float>(std::int64_t{1700000000000} - std::int64_t{1609459200000}) / 86400000.f;
  EXPECT_EQ(vorne::FloatText(odd), "1047.926");
}

// A reading gives either a number or nothing, so the caller can tell a real zero from a refused
// text. Spaces around the number and commas between its digits are accepted.
TEST(Texts, NumbersOfAnyStyle) {
  EXPECT_EQ(vorne::ParseDoubleAnyStyle("1.609459E+12"), 1609459000000.0);
  EXPECT_EQ(vorne::ParseDoubleAnyStyle(" 1,700,000 "), 1700000.0);
  EXPECT_EQ(vorne::ParseDoubleAnyStyle("-2.5e-1"), -0.25);
  EXPECT_EQ(vorne::ParseDoubleAnyStyle("1700000000000"), 1700000000000.0);
  // A text is refused whole, not read up to its first bad character: 1e does not become 1, and
  // 0x10 does not become 0. A comma is refused when it stands before the first digit.
  for (const char* bad : {"", "abc", "1e", "0x10", "1.2.3", ",5", "--1"}) EXPECT_FALSE(vorne::ParseDoubleAnyStyle(bad)) << bad;
  EXPECT_EQ(vorne::ParseLong(" -42 "), -42);
  EXPECT_FALSE(vorne::ParseLong("4.2"));
  // 3000000000 is above 2147483647, the largest 32-bit value, so it is refused and not wrapped to
  // a negative number.
  EXPECT_FALSE(vorne::ParseInt("3000000000"));
}

TEST_F(KitTest, ConvertStringToLong) {
  EXPECT_EQ(vorne::VorneSdk::ConvertStringToLong("1700000000000"), 1700000000000);
  // Here the comma is a decimal mark, unlike in ParseDoubleAnyStyle: 1.5 times 10 to the power 3
  // is 1500.
  EXPECT_EQ(vorne::VorneSdk::ConvertStringToLong("1,5e+3"), 1500);
  engine::LogCapture log;
  const auto big = vorne::VorneSdk::ConvertStringToLong("1.609459e+12");
  ASSERT_TRUE(big);
  // Neighbouring floats are 131072 apart at this size, so the tolerance of 200000 leaves room for
  // one float step and little more.
  EXPECT_NEAR(static_cast<double>(*big), 1609459e6, 2e5);  // float arithmetic
  EXPECT_TRUE(log.Contains("Power => 12"));
  EXPECT_TRUE(log.Contains("Parsed Value => 1.609459"));
  // Upper case is not split, and the plain reading refuses it.
  EXPECT_FALSE(vorne::VorneSdk::ConvertStringToLong("1.609459E+12"));
}

TEST_F(KitTest, MillisecondsToDateString) {
  EXPECT_EQ(vorne::VorneSdk::MillisecondsToDateString(0), "19700101");
  EXPECT_EQ(vorne::VorneSdk::MillisecondsToDateString(1609459199999), "20201231");
  EXPECT_EQ(vorne::VorneSdk::MillisecondsToDateString(1609459200000), "20210101");
  // One millisecond before the epoch belongs to the day before it. The day count must round down;
  // rounding toward zero would give 19700101.
  EXPECT_EQ(vorne::VorneSdk::MillisecondsToDateString(-1), "19691231");
  engine::LogCapture log;
  // The fallback text is the same as the one for time 0, so the log line is what tells a refused
  // time from the real epoch.
  EXPECT_EQ(vorne::VorneSdk::MillisecondsToDateString(std::numeric_limits<std::int64_t>::max()), "19700101");
  EXPECT_TRUE(log.Contains("out of the calendar's range"));
}

TEST_F(KitTest, AnUnreadableInstallTimeCountsFromTheEpoch) {
  // The text is stored before Initialize, which reads it during the start. Since it is no number,
  // the install time falls back to 0.
  engine::PlayerPrefs::SetString("install_t", "yesterday");
  BuildHub();
  engine::LogCapture log;
  vorne::VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  EXPECT_TRUE(log.Contains("Failed to parse install_t in long => "));
  EXPECT_EQ(engine::PlayerPrefs::GetString("first_open_day"), "19700101");
  // Counted from 1970, day 19000 falls in January 2022, so a count above it shows that the
  // fallback reached the player info too.
  EXPECT_GT(vorne::VorneSdk::Instance()->PlayerInfo()->_daySinceInstall, 19000.f);
}

// A setting of the wrong kind costs that setting alone: its default stays, a problem is added to
// the text, and the other settings are still read. An unknown name is reported in the same way.
TEST(SdkSettings, ReadFromJsonWithProblemsNamed) {
  std::string problems;
  const vorne::VorneSdkData d = vorne::VorneSdkData::FromJson(
      R"({"ANDROID_BANNER_AD_UNIT_ID":"b1","BANNER_POSITION":"TopCenter","BANNER_BACKGROUND_COLOR":[1,0,0,1],
          "INITIALYZE_MANUALLY":false,"ADJUST_ENVIRONMENT":1,"SHOW_VORNE_DEBUGGER":"yes","MREC_POSITION":"Middle","NEW_THING":1})",
      problems);
  EXPECT_EQ(d.ANDROID_BANNER_AD_UNIT_ID, "b1");
  EXPECT_EQ(d.BANNER_POSITION, vorne::AdPosition::TopCenter);
  EXPECT_EQ(d.BANNER_BACKGROUND_COLOR.r, 1.f);
  EXPECT_FALSE(d.INITIALYZE_MANUALLY);
  EXPECT_EQ(d.ADJUST_ENVIRONMENT, 1);
  EXPECT_FALSE(d.SHOW_VORNE_DEBUGGER);
  // Middle names no position, so the default BottomCenter remains.
  EXPECT_EQ(d.MREC_POSITION, vorne::AdPosition::BottomCenter);
  EXPECT_NE(problems.find("unknown setting NEW_THING"), std::string::npos);
  EXPECT_NE(problems.find("SHOW_VORNE_DEBUGGER has the wrong kind or value"), std::string::npos);
  EXPECT_NE(problems.find("MREC_POSITION has the wrong kind or value"), std::string::npos);
  // Emptied so that the exact comparison below sees the problems of the second reading alone.
  problems.clear();
  const vorne::VorneSdkData none = vorne::VorneSdkData::FromJson("{", problems);
  EXPECT_EQ(problems, "not a JSON object");
  EXPECT_TRUE(none.ANDROID_BANNER_AD_UNIT_ID.empty());
}

// Numbers a float or the environment cannot hold are refused, not wrapped or made infinite.
TEST(SdkSettings, NumbersOutOfRangeKeepTheirDefaults) {
  // Cut to 32 bits, 4294967296 would become 0, which equals the default, so for that row the
  // problem text is the real check; 4294967297 would become 1. The largest float is about 3.4e38,
  // so 1e300 and 1e39 would turn infinite.
  const struct {
    const char* json;
    const char* name;
  } cases[] = {
      {R"({"ADJUST_ENVIRONMENT":4294967296})", "ADJUST_ENVIRONMENT"},
      {R"({"ADJUST_ENVIRONMENT":4294967297})", "ADJUST_ENVIRONMENT"},
      {R"({"STARTUP_TIMEOUT_SECONDS":1e300})", "STARTUP_TIMEOUT_SECONDS"},
      {R"({"BANNER_BACKGROUND_COLOR":[1,0,1e39,1]})", "BANNER_BACKGROUND_COLOR"},
  };
  for (const auto& c : cases) {
    std::string problems;
    const vorne::VorneSdkData d = vorne::VorneSdkData::FromJson(c.json, problems);
    // Full equality also shows that the refused setting is the one problem reported.
    EXPECT_EQ(problems, std::string(c.name) + " has the wrong kind or value") << c.json;
    EXPECT_EQ(d.ADJUST_ENVIRONMENT, 0) << c.json;
    EXPECT_EQ(d.STARTUP_TIMEOUT_SECONDS, 6.f) << c.json;
    EXPECT_EQ(d.BANNER_BACKGROUND_COLOR.b, 0.f) << c.json;
  }
}

TEST(SdkSettings, TheShippedSettingsGiveEveryFormatAnIdAndStartManually) {
  engine::Assets::SetRoot(KAVO_ASSET_DIR);
  engine::LogCapture log;
  const vorne::VorneSdkData d = vorne::VorneSdkData::LoadAsset("config/vorne_sdk_data.json");
  // The streamed message is evaluated when the comparison fails, so Lines()[0] is not touched
  // while the list is empty.
  EXPECT_EQ(log.Lines().size(), 0u) << log.Lines()[0].message;
  for (const std::string* id : {&d.ANDROID_BANNER_AD_UNIT_ID, &d.ANDROID_MREC_AD_UNIT_ID, &d.ANDROID_INTERSTITIAL_AD_UNIT_ID,
                                &d.ANDROID_REWARDED_AD_UNIT_ID, &d.ANDROID_AMAZON_APP_ID, &d.ADJUST_TOKEN})
    EXPECT_FALSE(id->empty());
  EXPECT_TRUE(d.INITIALYZE_MANUALLY);
  EXPECT_GT(d.STARTUP_TIMEOUT_SECONDS, 0.f);
  // A missing file: a clear line and the defaults.
  engine::LogCapture missing;
  const vorne::VorneSdkData fallback = vorne::VorneSdkData::LoadAsset("config/no_such_file.json");
  EXPECT_TRUE(missing.Contains("VorneSdk settings missing"));
  EXPECT_TRUE(fallback.ANDROID_BANNER_AD_UNIT_ID.empty());
}

}  // namespace
