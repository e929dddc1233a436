// Ad revenue to both services in order; attribution: the properties a network and campaign
// give, a repeated attribution, purchases and their net revenue, and level events.
#include "AdsFixture.h"
#include "engine/Application.h"
#include "services/VorneAdjust.h"
#include "services/VorneAdjustLevelEventGenerator.h"

namespace {

using nlohmann::json;
using vorne::VorneSdk;

// The records from the first one of `sdk.call` on, as "sdk.call".
std::vector<std::string> From(const std::string& first, std::size_t count) {
  // Returns at most `count` names starting at the first match. With two records left and a count
  // of 3 it gives two. A name that never occurs gives an empty list, so the caller's comparison
  // fails instead of running past the end.
  std::vector<std::string> names;
  for (const auto& e : platform::ServiceEvents::All()) names.push_back(e["sdk"].get<std::string>() + "." + e["call"].get<std::string>());
  const auto it = std::find(names.begin(), names.end(), first);
  if (it == names.end()) return {};
  return std::vector<std::string>(it, it + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, names.end() - it)));
}

TEST_F(AdsTest, OneRevenueGoesToAttributionThenToAnalytics) {
  StartKit();
  engine::LogCapture log;
  VorneSdk::ShowBanner();
  Frames(1);
  // Checks that the three records are neighbours, not merely in the right order: any other SDK
  // call between them would take one of the three places.
  EXPECT_EQ(From("mediation.OnAdRevenuePaidEvent", 3),
            (std::vector<std::string>{"mediation.OnAdRevenuePaidEvent", "attribution.TrackAdRevenue", "analytics.LogEvent"}));
  // The at(0) throws when nothing was recorded, which fails the test cleanly where plain indexing
  // would be undefined.
  const json record = platform::ServiceEvents::Calls("attribution", "TrackAdRevenue").at(0)["args"];
  EXPECT_EQ(record["source"], "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(record["revenue"].get<double>(), 0.0012);
  EXPECT_EQ(record["currency"], "USD");
  EXPECT_EQ(record["network"], "Test Network");
  EXPECT_EQ(record["unit"], "banner-id");
  EXPECT_EQ(record["callback_parameters"]["user_id"], "5c0f6e2a9b8d4e71a3c2f1e0d9b8a7c6");
  const json impression = platform::ServiceEvents::Calls("analytics", "LogEvent").at(0)["args"];
  EXPECT_EQ(impression["name"], "ad_impression");
  // The order has its own check because a nlohmann json object keeps its keys sorted, so comparing
  // the parameters below says nothing about the order they were sent in.
  EXPECT_EQ(impression["order"], (json{"ad_platform", "ad_source", "ad_format", "ad_unit_name", "value", "currency"}));
  EXPECT_EQ(impression["parameters"], (json{{"ad_platform", "appLovin"},
                                            {"ad_source", "Test Network"},
                                            {"ad_format", "BANNER"},
                                            {"ad_unit_name", "banner-id"},
                                            {"value", 0.0012},
                                            {"currency", "USD"}}));
  EXPECT_EQ(LinesWith(log, "Sending ad revenue"),
            (std::vector<std::string>{"Sending ad revenue data to adjust", "Sending ad revenue data to firebase"}));
}

TEST_F(AdsTest, RevenueIsSentWithoutAUsableId) {
  platform::StandInKnobs k = Knobs();
  // With the analytics instance id failing, the revenue record must still go out, carrying
  // "not_set" as the user id instead of being held back or dropped.
  k.analytics.instanceId = platform::Outcome::Failure;
  StartKit(Remote(), k);
  VorneSdk::ShowRewarded("default_rewarded", nullptr);
  Frames(1);
  const auto records = platform::ServiceEvents::Calls("attribution", "TrackAdRevenue");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["args"]["callback_parameters"]["user_id"], "not_set");
  EXPECT_EQ(records[0]["args"]["placement"], "default_rewarded");
  EXPECT_EQ(platform::ServiceEvents::Calls("analytics", "LogEvent").at(0)["args"]["parameters"]["ad_format"], "REWARDED");
}

struct NetworkCase {
  const char* name;
  const char* network;
  const char* campaign;
  // Both this and the value are empty for networks that give no property.
  const char* property;  // "" when nothing is recorded
  const char* value;
};
void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.name; }

class NetworkTest : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkTest, GivesItsProperty) {
  const auto got = vorne::VorneAdjust::PropertyFor({GetParam().network, GetParam().campaign});
  // Looks at the first character, so an empty string means that no property is expected. The
  // return then keeps the checks below from reading an empty result.
  if (!*GetParam().property) {
    EXPECT_FALSE(got) << got->first;
    return;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(got->first, GetParam().property);
  EXPECT_EQ(got->second, GetParam().value);
}

// Values come out in lower case. Unity keeps the whole campaign, underscore and parenthesis
// included. Vungle cuts at the underscore: "Spring_Promo" gives "spring". The Facebook, AppLovin
// and ironSource rows cut at a backslash followed by a parenthesis, and the space before it goes
// too: "Big Push \(2024)" gives "big push". A campaign without the separator is kept whole, and an
// empty campaign gives nothing even for a known network.
INSTANTIATE_TEST_SUITE_P(
    Networks, NetworkTest,
    ::testing::Values(NetworkCase{"UnityUncut", "Unity Ads", "Summer_Sale (123)", "unityads", "summer_sale (123)"},
                      NetworkCase{"UnityInCapitals", "UNITYADS", "Summer_Sale (123)", "unityads", "summer_sale (123)"},
                      NetworkCase{"VungleBeforeTheUnderscore", "Vungle", "Spring_Promo", "vungle", "spring"},
                      NetworkCase{"FacebookBeforeTheParenthesis", "Facebook Installs", "Big Push \\(2024)", "facebookads", "big push"},
                      NetworkCase{"AppLovin", "AppLovin", "Retarget \\(7) x", "applovin", "retarget"},
                      NetworkCase{"IronSource", "ironSource", "Winter \\(1)", "ironsource", "winter"},
                      NetworkCase{"NoSeparatorGivesTheWhole", "Facebook", "Plain Name", "facebookads", "plain name"},
                      NetworkCase{"Google", "Google Ads", "Anything", "", ""},
                      NetworkCase{"Organic", "Organic", "", "", ""},
                      NetworkCase{"Other", "Snapchat", "Spring", "", ""},
                      NetworkCase{"NoCampaign", "Unity Ads", "", "", ""}),
    ::testing::PrintToStringParamName());

class AttributionTest : public AdsTest {
 protected:
  // The network and campaign must be in the knobs before StartKit installs them. The two extra
  // frames give the attribution answer time to arrive and be turned into a property.
  void StartAttributed(const std::string& network, const std::string& campaign) {
    platform::StandInKnobs k = Knobs();
    k.attribution.network = network;
    k.attribution.campaign = campaign;
    StartKit(Remote(), k);
    Frames(2);
  }
  // Gives the values sent under one property name, in order, so a test can tell "sent once" from
  // "sent twice" and from "never sent".
  static std::vector<json> Properties(const std::string& name) {
    std::vector<json> out;
    for (const auto& e : platform::ServiceEvents::Calls("analytics", "SetUserProperty"))
      if (e["args"]["name"] == name) out.push_back(e["args"]["value"]);
    return out;
  }
};

TEST_F(AttributionTest, AReportedAttributionBecomesAPropertyOnce) {
  engine::LogCapture log;
  StartAttributed("Unity Ads", "Summer_Sale (123)");
  EXPECT_TRUE(log.Contains("Adjust Attribution => tracker_name: Unity Ads::Summer_Sale (123)"));
  EXPECT_EQ(Properties("unityads"), (std::vector<json>{"summer_sale (123)"}));
  // The next start hears the same attribution: the stored value keeps it from being sent again.
  engine::PlayerPrefs::Save();
  // Stands for a new process on the same device: state is dropped, but the same folder and the
  // preferences file just saved are opened again. The empty list expected below also relies on
  // this reset clearing the first start's records, since Properties reads all that are held.
  engine::ProcessState::ResetAll();
  engine::Application::SetPersistentDataPath(dir_);
  engine::PlayerPrefs::Open(dir_ + "/prefs.json");
  StartAttributed("Unity Ads", "Summer_Sale (123)");
  EXPECT_TRUE(Properties("unityads").empty());
  // The stored key is "up_" followed by the property name, and it holds the value already sent. A
  // different campaign would not match it.
  EXPECT_EQ(engine::PlayerPrefs::GetString("up_unityads"), "summer_sale (123)");
}

TEST_F(AttributionTest, AnOrganicInstallRecordsNothing) {
  engine::LogCapture log;
  StartAttributed("Organic", "");
  EXPECT_TRUE(log.Contains("Adjust Attribution => "));
  // The first-open-day property is not tied to attribution, so it is the one name let through; any
  // network property would fail here.
  for (const auto& e : platform::ServiceEvents::Calls("analytics", "SetUserProperty")) EXPECT_EQ(e["args"]["name"], "cirro_first_open_day");
}

struct PurchaseCase {
  const char* name;
  const char* currency;
  // Millionths of the currency unit: 4990000 is 4.99. As a 32-bit number it can hold a little over
  // 2147 units.
  std::int32_t micro;
  double revenue;  // what is tracked
};
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class PurchaseTest : public AdsTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, TracksTheNetRevenue) {
  vorne::VorneSdkData d = TestData();
  // Needed for anything to be tracked; the test of a purchase without its token shows the other
  // side.
  d.ADJUST_IAP_EVENT_TOKEN = "iap-token";
  StartKit(Remote(), Knobs(), false, d);
  VorneSdk::IAP("hints_pack", GetParam().micro, GetParam().currency, "tx-1");
  const auto tracked = platform::ServiceEvents::Calls("attribution", "TrackEvent");
  ASSERT_EQ(tracked.size(), 1u);
  const json a = tracked[0]["args"];
  EXPECT_EQ(a["token"], "iap-token");
  // Compared with a tolerance because the division and multiplication may round differently in the
  // last digits. The currency checked below is the one passed in: the amount is reduced, not
  // converted.
  EXPECT_NEAR(a["revenue"].get<double>(), GetParam().revenue, 1e-9);
  EXPECT_EQ(a["currency"], GetParam().currency);
  EXPECT_EQ(a["transaction_id"], "tx-1");
  EXPECT_EQ(a["product_id"], "hints_pack");
}

// The amount is divided by the currency's entry in the table, then multiplied by 0.85. For the
// euro, 4.99 / 1.2 * 0.85 is about 3.5346. A currency with no entry skips the division, so yen
// gives 4.99 * 0.85 = 4.2415. The lookup is case-sensitive, so "eur" is treated like yen and not
// like "EUR".
INSTANTIATE_TEST_SUITE_P(Currencies, PurchaseTest,
                         ::testing::Values(PurchaseCase{"Euro", "EUR", 4990000, 4.99 / 1.2 * 0.85},
                                           PurchaseCase{"Dollar", "USD", 4990000, 4.99 / 1.1 * 0.85},
                                           PurchaseCase{"Forint", "HUF", 1000000, 1 / 1.27 * 0.85},
                                           PurchaseCase{"YenOutsideTheTable", "JPY", 4990000, 4.99 * 0.85},
                                           PurchaseCase{"LowerCaseIsNotInTheTable", "eur", 4990000, 4.99 * 0.85}),
                         ::testing::PrintToStringParamName());

TEST_F(AdsTest, APurchaseWithoutItsEventTokenIsNotTracked) {
  StartKit();
  engine::LogCapture log;
  VorneSdk::IAP("hints_pack", 4990000, "EUR", "tx-1");
  EXPECT_TRUE(log.Contains("Adjust iap event token is not set, event will not be tracked"));
  // Only the missing token stops the event: the price and currency are the same as in the euro row
  // above, which is tracked.
  EXPECT_EQ(platform::ServiceEvents::Count("attribution", "TrackEvent"), 0u);
}

TEST_F(AdsTest, ALevelWithTwoTokensSendsTheFirst) {
  platform::StandInKnobs k = Knobs();
  k.remoteConfig.values["adjust_level_event"] =
      R"({"LevelEvents":[{"LevelID":5,"EventToken":"tok5a"},{"LevelID":12,"EventToken":"tok12"},{"LevelID":5,"EventToken":"tok5b"}]})";
  engine::LogCapture log;
  StartKit(Remote(), k);
  EXPECT_TRUE(log.Contains("Adjust Level events found and set"));
  // Checked first because the next line reads through it. The size of 3 shows that the second
  // entry for level 5 is kept in the list; it is the sending that picks the first.
  ASSERT_TRUE(VorneSdk::VorneAdjustComponent()->LevelEvents());
  EXPECT_EQ(VorneSdk::VorneAdjustComponent()->LevelEvents()->LevelEvents.size(), 3u);
  // Level 7 has no entry and is passed over without stopping level 12, so three calls give two
  // events.
  for (int level : {5, 7, 12}) VorneSdk::SendAdjustLevelEvent(level);
  std::vector<std::string> tokens;
  for (const auto& e : platform::ServiceEvents::Calls("attribution", "TrackEvent")) tokens.push_back(e["args"]["token"]);
  EXPECT_EQ(tokens, (std::vector<std::string>{"tok5a", "tok12"}));
  EXPECT_TRUE(log.Contains("Adjust Sending level event => tok5a for level => 5"));
}

TEST_F(AdsTest, TheGeneratorWritesTheListTheRemoteKeyTakes) {
  auto* generator = engine::GameObject::Create("Generator")->AddComponent<vorne::VorneAdjustLevelEventGenerator>();
  generator->LevelEvents.LevelEvents = {{5, "tok5a"}, {12, "tok12"}};
  engine::LogCapture log;
  const std::string text = generator->GenerateJsonFromLevelEventsList();
  // The text is compared exactly, so spacing and member order count. LevelID comes before
  // EventToken, whereas a default nlohmann json object would sort them the other way round.
  EXPECT_EQ(text, R"({"LevelEvents":[{"LevelID":5,"EventToken":"tok5a"},{"LevelID":12,"EventToken":"tok12"}]})");
  EXPECT_TRUE(log.Contains(text));
  // The returned text, the logged line and the clipboard must agree, so whichever is pasted into
  // the remote key is the same list.
  EXPECT_EQ(engine::Application::ClipboardText(), text);
  // And it reads back as it was written.
  EXPECT_EQ(vorne::VorneAdjustLevelEventContainer::FromJson(text).LevelEvents.size(), 2u);
}

// A level id is a 32-bit whole number; a real or a number beyond 32 bits keeps the default 0
// instead of being cut or wrapped round.
TEST(LevelEventList, IdsThatAreNoWhole32BitNumberKeepZero) {
  // Wrapped to 32 bits, 4294967301 would pass for level 5 and -2147483649 for 2147483647, and
  // cutting 2.5 would give level 2. Each would then send its token for the wrong level. The two
  // limits themselves are accepted.
  const auto c = vorne::VorneAdjustLevelEventContainer::FromJson(
      R"({"LevelEvents":[{"LevelID":2147483647,"EventToken":"a"},{"LevelID":2.5,"EventToken":"b"},{"LevelID":1e300},)"
      R"({"LevelID":4294967301},{"LevelID":-2147483649},{"LevelID":-2147483648}]})");
  std::vector<std::int32_t> ids;
  for (const auto& e : c.LevelEvents) ids.push_back(e.LevelID);
  // An entry with a refused id stays in the list with its token, so six entries give six ids. The
  // lowest value is written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2147483647, 0, 0, 0, 0, -2147483647 - 1}));
  EXPECT_EQ(c.LevelEvents[1].EventToken, "b");
}

TEST_F(AdsTest, NoLevelEventsBeforeAFetchThatCarriesThem) {
  platform::StandInKnobs k = Knobs();
  k.remoteConfig.fetch = platform::FetchOutcome::Failure;
  engine::LogCapture log;
  StartKit(Remote(), k);
  // The failed fetch brought no list, so there is no token to find for level 5 and the call does
  // nothing.
  VorneSdk::SendAdjustLevelEvent(5);
  EXPECT_EQ(platform::ServiceEvents::Count("attribution", "TrackEvent"), 0u);
  EXPECT_FALSE(log.Contains("Adjust Level events found and set"));
}

// An event tracked once the attribution SDK has started: the SDK's answer, success or failure,
// is written with its description.
struct EventAnswerCase {
  const char* name;
  std::string failure;  // the stand-in's reason, "" when the event is tracked
  // The complete line, not a fragment of it, since the test compares whole messages.
  std::string line;
};
void PrintTo(const EventAnswerCase& c, std::ostream* os) { *os << c.name; }

class EventAnswerTest : public AdsTest, public ::testing::WithParamInterface<EventAnswerCase> {};

TEST_P(EventAnswerTest, IsWrittenWithItsDescription) {
  platform::StandInKnobs k = Knobs();
  k.attribution.eventFailure = GetParam().failure;
  StartKit(Remote(), k);
  // The answer lines are expected from a started SDK, so the test stops here if attribution is not
  // enabled, instead of failing later on a missing line.
  ASSERT_TRUE(platform::Sdk::Attribution().IsEnabled());
  // Opened after the start, so any answers to events tracked while starting are left out and
  // exactly one line is expected.
  engine::LogCapture log;
  vorne::VorneAdjust::TrackEvent("play-token", {{"platform", "android"}});  // the main menu's Play
  Frames(1);
  EXPECT_EQ(LinesWith(log, "Adjust Event "), (std::vector<std::string>{GetParam().line}));
  // Takes the last call, since others may have been recorded earlier. It must be there in both
  // cases: a rejected event was still handed to the SDK.
  EXPECT_EQ(platform::ServiceEvents::Calls("attribution", "TrackEvent").back()["args"]["token"], "play-token");
}

// Both answers name the token; a failure adds the SDK's reason in parentheses after it.
INSTANTIATE_TEST_SUITE_P(
    Answers, EventAnswerTest,
    ::testing::Values(EventAnswerCase{"Tracked", "", "Adjust Event Success => Event Token: play-token"},
                      EventAnswerCase{"Failed", "Event rejected by the server",
                                      "Adjust Event Failure => Event Token: play-token (Event rejected by the server)"}),
    ::testing::PrintToStringParamName());

}  // namespace
