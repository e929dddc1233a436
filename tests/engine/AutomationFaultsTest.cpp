// The driver against hostile or broken sessions: arguments of the wrong kind, length or range,
// screenshots aimed where they must not go, paths with impossible indexes, a quit whose save
// fails, overlong lines and an output nobody reads.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "EngineFixture.h"
#include "engine/Automation.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Each test starts with a preferences store already saved in a temporary directory of its own, and
// with a Canvas/Button that holds two children of the same name. The first gives the screenshot
// and quit tests a real file to endanger, the second gives index paths something to choose
// between.
class AutomationFaultsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    char tmpl[] = "/tmp/kavo-driver-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array and is read
    // only after the call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    store_ = (dir_ / "prefs.json").string();
    PlayerPrefs::Open(store_);
    PlayerPrefs::SetString("json_save", "progress");
    // The store must exist on disk before a test runs: the screenshot test makes a hard link to
    // it, which fails for a missing file.
    ASSERT_TRUE(PlayerPrefs::Save());
    Screen::SetSize(400, 800);
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* b = GameObject::Create("Button", canvas, true);
    b->rectTransform()->sizeDelta = {100, 50};
    b->AddComponent<Image>();
    GameObject::Create("Label", b, true)->AddComponent<Text>()->text = "first";
    GameObject::Create("Label", b, true)->AddComponent<Text>()->text = "second";
  }
  void TearDown() override {
    // The world is reset first and the store is then opened under another name, so prefs.json is
    // no longer the open store when its directory is removed. The error_code overload keeps a
    // failed removal from throwing.
    EngineTest::TearDown();
    PlayerPrefs::Open((dir_ / "closing.json").string());
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Goes straight to Handle with a parsed command. Limits on the raw text of a line are reached
  // only through Run.
  json Do(const json& c) { return driver.Handle(c); }
  // The refusal's reason, or "accepted" when the command was carried out.
  std::string Refusal(const json& c) {
    const json r = Do(c);
    // An answer without "ok" counts as a refusal, and one without "error" yields a placeholder, so
    // a malformed answer fails the comparison with readable text.
    if (r.value("ok", false)) return "accepted";
    return r.value("error", std::string("<no reason>"));
  }

  fs::path dir_;
  std::string store_;
  std::vector<std::string> shots;
  // The host's functions are, in order, run one frame, write a screenshot and quit. The second
  // notes the path and really writes to it, so a wrongly accepted path does visible damage; this
  // driver has no quit function.
  Automation driver{AutomationHost{[] { Runtime::Get().Frame(1.f / 60); },
                                   [this](const std::string& f) {
                                     shots.push_back(f);
                                     std::ofstream(f) << "png";
                                     return true;
                                   },
                                   nullptr}};
};

// The large frame counts catch narrowing: 2147483648 is one more than a 32-bit int holds, and 2^64
// - 1 becomes -1 when read as signed 64-bit.
TEST_F(AutomationFaultsTest, ArgumentsOfTheWrongKindLengthOrRangeAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    json command;
    const char* reason;
  } cases[] = {
      {"drag from one number", {{"cmd", "drag"}, {"from", {1}}, {"to", {1, 2}}}, "\"from\" must be an array [x, y]"},
      {"drag from nothing", {{"cmd", "drag"}, {"from", json::array()}, {"to", {1, 2}}}, "\"from\" must be an array"},
      {"drag to three numbers", {{"cmd", "drag"}, {"from", {1, 2}}, {"to", {1, 2, 3}}}, "\"to\" must be an array"},
      {"drag from text", {{"cmd", "drag"}, {"from", {"a", 2}}, {"to", {1, 2}}}, "\"from\"[0] must be a number"},
      {"drag without to", {{"cmd", "drag"}, {"from", {1, 2}}}, "missing \"to\""},
      {"drag of no frames", {{"cmd", "drag"}, {"from", {1, 2}}, {"to", {3, 4}}, {"frames", 0}}, "\"frames\" must be"},
      {"drag release not a flag", {{"cmd", "drag"}, {"from", {1, 2}}, {"to", {3, 4}}, {"release", 1}},
       "\"release\" must be true or false"},
      {"step 2^31 frames", {{"cmd", "step"}, {"frames", 2147483648LL}}, "\"frames\" must be from 0 to 36000"},
      {"step 2^64 - 1 frames", json::parse(R"({"cmd":"step","frames":18446744073709551615})"), "\"frames\" must be"},
      {"step true frames", {{"cmd", "step"}, {"frames", true}}, "\"frames\" must be an integer"},
      {"step a fraction", {{"cmd", "step"}, {"frames", 1.5}}, "\"frames\" must be an integer"},
      {"step backwards", {{"cmd", "step"}, {"frames", -1}}, "\"frames\" must be from 0"},
      {"touch far away", {{"cmd", "touch"}, {"phase", "down"}, {"x", 1e9}, {"y", 0}}, "\"x\" must lie within"},
      {"touch a sixth finger and more", {{"cmd", "touch"}, {"phase", "down"}, {"x", 1}, {"y", 1}, {"finger", 10}},
       "\"finger\" must be"},
      {"tap at text", {{"cmd", "tap"}, {"x", "1"}, {"y", 2}}, "\"x\" must be a number"},
      {"tree too deep", {{"cmd", "tree"}, {"depth", 65}}, "\"depth\" must be from 0 to 64"},
      {"log from before the start", {{"cmd", "log"}, {"since", -1}}, "\"since\" must be"},
      {"a command that is a number", {{"cmd", 5}}, "\"cmd\" must be a string"},
      {"a path that is a number", {{"cmd", "find"}, {"path", 5}}, "\"path\" must be a string"},
      {"a key that is a list", {{"cmd", "key"}, {"key", {1}}}, "\"key\" must be a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken afresh for each row, because the rows share one world and its frame counter.
    const std::int64_t frame = Time::frameCount;
    const std::string why = Refusal(c.command);
    // The reason is matched as a substring, so a row may give only the start of the message.
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(Time::frameCount, frame) << "a refused command runs no frame";
  }
  // The edges themselves are taken.
  EXPECT_EQ(Do({{"cmd", "step"}, {"frames", 0}})["ok"], true);
  EXPECT_EQ(Do({{"cmd", "drag"}, {"from", {1, 2}}, {"to", {3, 4}}, {"frames", 1}})["ok"], true);
  EXPECT_EQ(Do({{"cmd", "tree"}, {"depth", 64}})["ok"], true);
}

TEST_F(AutomationFaultsTest, ScreenshotsGoOnlyToNewOrOwnPngFiles) {
  const std::string existing = (dir_ / "old.png").string();
  std::ofstream(existing) << "old";
  const std::string linked = (dir_ / "linked.png").string();
  // A hard link is a regular file with a .png name, and resolving its path does not lead back to
  // the store, so neither name, type nor path gives it away.
  ASSERT_EQ(::link(store_.c_str(), linked.c_str()), 0);
  const std::string symlinked = (dir_ / "sym.png").string();
  fs::create_symlink(store_, symlinked);
  const std::string symlinkedPng = (dir_ / "sym2.png").string();
  // Unlike sym.png, this link leads to a harmless file. It is still refused, for being a link.
  fs::create_symlink(existing, symlinkedPng);
  fs::create_directory(dir_ / "folder.png");
  struct Case {
    const char* name;
    std::string file;
    const char* reason;  // nullptr: written
  } cases[] = {
      {"the store itself", store_, "one of the preferences store's own"},
      {"the store's temp file", store_ + ".tmp", "one of the preferences store's own"},
      {"the store by another path", (dir_ / "." / "prefs.json").string(), "one of the preferences store's own"},
      {"a name cut by a NUL byte", (dir_ / "shot.png").string() + std::string(1, '\0') + "x", "holds a NUL byte"},
      {"a NUL before the store's name", store_ + std::string(1, '\0') + ".png", "holds a NUL byte"},
      {"not a png", (dir_ / "shot.jpg").string(), ".png file only"},
      {"a hard link to the store", linked, "under other names"},
      {"a symbolic link to the store", symlinked, "one of the preferences store's own"},
      {"a symbolic link to a png", symlinkedPng, "not a regular file"},
      {"a folder", (dir_ / "folder.png").string(), "not a regular file"},
      {"a new png", (dir_ / "new.png").string(), nullptr},
      {"a png already there", existing, nullptr},
      {"upper case", (dir_ / "UPPER.PNG").string(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shots.clear();
    // The file name travels as a std::string, which keeps an embedded NUL. "prefs.json", NUL,
    // ".png" ends in .png as a string, yet a C file call would stop at prefs.json.
    const std::string why = Refusal({{"cmd", "screenshot"}, {"file", c.file}});
    if (c.reason) {
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      // The refusal has to come before the host is called, not after the file is written.
      EXPECT_TRUE(shots.empty());
    } else {
      EXPECT_EQ(why, "accepted");
      EXPECT_EQ(shots, std::vector<std::string>{c.file});
    }
  }
  // The progress is where it was.
  PlayerPrefs::Open(store_);
  // Had a path to the store got through, the host function would have overwritten it with "png"
  // and this value would be lost.
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), "progress");
}

// 4294967296 is 2^32, which cut to 32 bits is 0 and would wrongly find "first". "#0x" would do the
// same if parsing stopped at the first non-digit.
TEST_F(AutomationFaultsTest, IndexesNoIntCanHoldFindNothing) {
  const struct {
    const char* path;
    const char* text;  // nullptr: not found
  } cases[] = {
      {"Canvas/Button/#0", "first"},
      {"Canvas/Button/#1", "second"},
      {"Canvas/Button/Label[1]", "second"},
      {"Canvas[0]/Button/#1", "second"},
      {"Canvas/Button/#99999999999999999999", nullptr},
      {"Canvas/Button/#4294967296", nullptr},
      {"Canvas/Button/#-1", nullptr},
      {"Canvas/Button/#", nullptr},
      {"Canvas/Button/#0x", nullptr},
      {"Canvas/Button/Label[99999999999999999999]", nullptr},
      {"Canvas[99999999999999999999]/Button", nullptr},
      {"Canvas[1]/Button", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const json r = Do({{"cmd", "get"}, {"path", c.path}, {"what", "text"}});
    if (c.text) {
      EXPECT_EQ(r["value"], c.text) << r;
    } else {
      EXPECT_FALSE(r["ok"].get<bool>()) << r;
    }
  }
}

TEST_F(AutomationFaultsTest, QuitSaysWhenTheProgressCouldNotBeSaved) {
  PlayerPrefs::SetString("json_save", "won a level");
  const std::string temp = store_ + ".tmp-" + std::to_string(::getpid());
  // A directory under the temporary file's name cannot be opened for writing.
  fs::create_directory(temp);  // every write of the store fails
  const json r = Do({{"cmd", "quit"}});
  EXPECT_FALSE(r["ok"].get<bool>());
  EXPECT_NE(r["error"].get<std::string>().find("could not save " + store_), std::string::npos) << r;
  // The failed save is reported, but the request to quit still stands.
  EXPECT_TRUE(driver.quitRequested());

  fs::remove(temp);
  // The value is still in memory, so a second driver, here with no host functions at all, can save
  // it once the obstacle is gone.
  Automation again{AutomationHost{}};
  EXPECT_EQ(again.Handle({{"cmd", "quit"}}), (json{{"ok", true}}));
  PlayerPrefs::Open(store_);
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), "won a level");
}

TEST_F(AutomationFaultsTest, SessionEndsCleanlyWhenNobodyReadsTheAnswers) {
  int quits = 0;
  Automation session{AutomationHost{[] { Runtime::Get().Frame(1.f / 60); }, nullptr, [&] { ++quits; }}};
  std::istringstream in("{\"cmd\":\"step\"}\n{\"cmd\":\"step\"}\n{\"cmd\":\"step\"}\n");
  std::ostringstream out;
  out.setstate(std::ios::badbit);  // as a closed pipe leaves it
  LogCapture log;
  session.Run(in, out);
  // The first step runs its frame, its answer cannot be written, and the two commands left are not
  // carried out.
  EXPECT_EQ(Time::frameCount, 1) << "nothing after the first answer that could not be written";
  // The host is told to quit although no quit command was sent.
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(log.Contains("ending the session"));
}

TEST_F(AutomationFaultsTest, BadLinesGetOneShortAnswerEach) {
  // 2^21 is 2097152 spaces, twice the limit. They follow a complete command, so the line would be
  // valid JSON and only its length can refuse it.
  const std::string tooLong(std::size_t{1} << 21, ' ');
  // The brackets balance, so depth is the only thing wrong with this line.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  std::istringstream in("not json\n" + deep + "\n{\"cmd\":\"step\"}" + tooLong + "\n{\"cmd\":\"scene\"}\n");
  std::ostringstream out;
  driver.Run(in, out);
  std::istringstream lines(out.str());
  std::vector<json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
  // Four lines give exactly four answers: the overlong one is not split into several, and the
  // command after it is still read whole.
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_NE(answers[0]["error"].get<std::string>().find("not valid JSON"), std::string::npos);
  EXPECT_NE(answers[1]["error"].get<std::string>().find("nested more than 32 deep"), std::string::npos);
  EXPECT_NE(answers[2]["error"].get<std::string>().find("longer than 1048576 bytes"), std::string::npos);
  EXPECT_EQ(answers[3]["ok"], true);
  EXPECT_LT(out.str().size(), 2000u) << "answers do not echo what they refuse at length";
}

}  // namespace
