/*
 * Checks the static side of Application: the system language, the data, config and cache folders,
 * the addresses it agrees to open and how it opens them, and the clipboard. The tests work on the
 * real environment, file system and child processes, with small shell scripts standing in for the
 * program that opens addresses. Application's settings are shared by the whole process, so tests
 * that change the data folder, the opener or the clipboard backend put them back at the end.
 * EnvGuard does the same for environment variables, and TempDir holds the files a test makes.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
 public:
  // Every variable a test is going to change must be named here, as Set itself saves nothing. The
  // value is copied at once because the pointer from getenv may not outlive a later setenv.
  explicit EnvGuard(std::vector<std::string> names) {
    for (auto& name : names) {
      const char* v = std::getenv(name.c_str());
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
  }
  // Runs on every way out of the test, a failed ASSERT included.
  ~EnvGuard() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  // An absent value unsets the variable, while "" sets it to empty. The tests need both, since
  // code reading the environment can tell them apart.
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

 private:
  // The values found at construction; nullopt stands for a variable that was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class TempDir {
 public:
  // mkdtemp writes the final name over the X's, so the template has to be a writable array. If it
  // fails, the path stays empty.
  TempDir() {
    char tmpl[] = "/tmp/kavo-app-XXXXXX";
    if (mkdtemp(tmpl) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    // The overload with an error code doesn't throw for file system errors, which would end the
    // program if it happened in a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// An unreadable file gives an empty string. ZombieChildren counts on that for processes that
// vanish between being listed and being read.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The inner block closes the file before the script can be run: Linux refuses to execute a file
// that is still open for writing.
void WriteScript(const fs::path& p, const std::string& body) {
  {
    std::ofstream out(p);
    out << "#!/bin/sh\n" << body;
  }
  fs::permissions(p, fs::perms::owner_all);
}

// Tests the condition before looking at the time, so one that already holds returns at once and it
// is tried at least once whatever the limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(ApplicationLanguage, LanguageFromLocale) {
  // Codeset and modifier don't count, nor does letter case: "FR_fr" is French. The language code
  // must match as a whole, so "fil_PH" is not taken for Finnish "fi". For Chinese the rest
  // decides: "zh_HK.UTF-8" is traditional, but in "zh_Hans_HK" the script wins over the region,
  // and a bare "zh" stays plain Chinese.
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "English"},
      {"en", "English"},
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"fr_FR", "French"},
      {"fr_CA.UTF-8", "French"},
      {"es_MX", "Spanish"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"de-DE", "German"},
      {"de_AT@euro", "German"},
      {"ru_RU.KOI8-R", "Russian"},
      {"ko_KR.EUC-KR", "Korean"},
      {"ja_JP.eucJP", "Japanese"},
      {"it_IT", "Italian"},
      {"zh", "Chinese"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh-Hans", "ChineseSimplified"},
      {"zh_Hans_HK", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional"},
      {"zh_HK.UTF-8", "ChineseTraditional"},
      {"zh_MO", "ChineseTraditional"},
      {"zh-Hant-TW", "ChineseTraditional"},
      {"tr_TR", "Turkish"},
      {"pl_PL", "Polish"},
      {"th_TH", "Thai"},
      {"id_ID", "Indonesian"},
      {"in_ID", "Indonesian"},
      {"hu_HU", "Hungarian"},
      {"bg_BG", "Bulgarian"},
      {"ro_RO", "Romanian"},
      {"cs_CZ", "Czech"},
      {"el_GR", "Greek"},
      {"vi_VN", "Vietnamese"},
      {"sr_RS@latin", "SerboCroatian"},
      {"sr_RS.UTF-8@latin", "SerboCroatian"},
      {"hr_HR", "SerboCroatian"},
      {"bs_BA", "SerboCroatian"},
      {"sh", "SerboCroatian"},
      {"ar_EG.UTF-8", "Arabic"},
      {"ms_MY", "Malay"},
      {"nl_NL", "Dutch"},
      {"sv_SE", "Swedish"},
      {"da_DK", "Danish"},
      {"fi_FI", "Finnish"},
      {"no_NO", "Norwegian"},
      {"nb_NO.UTF-8", "Norwegian"},
      {"nn_NO", "Norwegian"},
      {"uk_UA", "Ukrainian"},
      {"he_IL", "Hebrew"},
      {"iw_IL", "Hebrew"},
      {"ca_ES", "Catalan"},
      {"sk_SK", "Slovak"},
      {"sl_SI", "Slovenian"},
      {"et_EE", "Estonian"},
      {"lv_LV", "Latvian"},
      {"lt_LT", "Lithuanian"},
      {"is_IS", "Icelandic"},
      {"eu_ES", "Basque"},
      {"af_ZA", "Afrikaans"},
      {"be_BY", "Belarusian"},
      {"fo_FO", "Faroese"},
      {"hi_IN", "Hindi"},
      {"FR_fr", "French"},
      {"xx_YY", "Unknown"},
      {"fil_PH", "Unknown"},
      {"english", "Unknown"},
      {"_US", "Unknown"},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(Application::LanguageFromLocale(locale), name) << locale;
}

TEST(ApplicationLanguage, SystemLanguageTakesTheFirstNonEmptyLocaleVariable) {
  EnvGuard guard({"LC_ALL", "LC_MESSAGES", "LANG"});
  // Drops an override that may be left from before, so that the environment decides.
  Application::OverrideSystemLanguage("");
  using V = std::optional<std::string>;
  struct Case {
    V lcAll, lcMessages, lang;
    const char* expected;
  };
  // Unset and empty variables are both passed over. The first one with content settles it, even
  // when it says little: "C" gives English and "xx" gives Unknown, though French stands behind
  // them.
  const Case cases[] = {
      {"ru_RU.UTF-8", "fr_FR", "de_DE", "Russian"},
      {"", "fr_FR", "de_DE", "French"},
      {std::nullopt, std::nullopt, "pt_BR.UTF-8", "Portuguese"},
      {"", "", "ja_JP", "Japanese"},
      {std::nullopt, std::nullopt, std::nullopt, "English"},
      {"C", "fr_FR", "de_DE", "English"},
      {"xx", "fr_FR", "de_DE", "Unknown"},
  };
  for (const auto& c : cases) {
    EnvGuard::Set("LC_ALL", c.lcAll);
    EnvGuard::Set("LC_MESSAGES", c.lcMessages);
    EnvGuard::Set("LANG", c.lang);
    EXPECT_EQ(Application::SystemLanguage(), c.expected)
        << c.lcAll.value_or("(unset)") << " / " << c.lcMessages.value_or("(unset)") << " / "
        << c.lang.value_or("(unset)");
  }

  Application::OverrideSystemLanguage("Arabic");
  EXPECT_EQ(Application::SystemLanguage(), "Arabic");
  Application::OverrideSystemLanguage("");
  // With the override gone the environment counts again, and LC_ALL still holds "xx" from the last
  // case.
  EXPECT_EQ(Application::SystemLanguage(), "Unknown");
}

TEST(ApplicationDataPath, FollowsXdgThenHomeAndIsCreated) {
  EnvGuard guard({"XDG_DATA_HOME", "HOME"});
  TempDir tmp;
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // An empty, unset or relative XDG_DATA_HOME falls back to HOME. Each case expects a different
  // folder, so the check that it exists can't be met by one an earlier case created.
  const Case cases[] = {
      {(tmp.path() / "xdg").string(), (tmp.path() / "home").string(), tmp.path() / "xdg" / "kavo-puzzle"},
      {"", (tmp.path() / "home").string(), tmp.path() / "home" / ".local/share/kavo-puzzle"},
      {std::nullopt, (tmp.path() / "home2").string(), tmp.path() / "home2" / ".local/share/kavo-puzzle"},
      {"relative/dir", (tmp.path() / "home3").string(), tmp.path() / "home3" / ".local/share/kavo-puzzle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.string());
    EnvGuard::Set("XDG_DATA_HOME", c.xdg);
    EnvGuard::Set("HOME", c.home);
    // An empty path drops the chosen folder, so the next call works it out from the variables just
    // set. It has to come after them.
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::PersistentDataPath(), c.expected.string());
    EXPECT_TRUE(fs::is_directory(c.expected));
  }

  // Neither level exists yet, so the missing parent must be created too. A chosen folder is used
  // as given, with no "kavo-puzzle" added.
  const fs::path chosen = tmp.path() / "given" / "deep";
  Application::SetPersistentDataPath(chosen.string());
  EXPECT_EQ(Application::PersistentDataPath(), chosen.string());
  EXPECT_TRUE(fs::is_directory(chosen));
  // The folder goes with `tmp` at the end of this test, so later tests must not be left pointing
  // at it.
  Application::SetPersistentDataPath("");
}

TEST(ApplicationDataPath, ConfigAndCacheFollowTheirOwnXdgVariablesOrStayInAChosenDataFolder) {
  EnvGuard guard({"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"});
  TempDir tmp;
  struct Case {
    std::optional<std::string> config, cache;
    fs::path expectedConfig, expectedCache;
  };
  const fs::path home = tmp.path() / "home";
  const Case cases[] = {
      {(tmp.path() / "cfg").string(), (tmp.path() / "cch").string(), tmp.path() / "cfg/kavo-puzzle",
       tmp.path() / "cch/kavo-puzzle"},
      {std::nullopt, "", home / ".config/kavo-puzzle", home / ".cache/kavo-puzzle"},
      {"relative", "relative", home / ".config/kavo-puzzle", home / ".cache/kavo-puzzle"},
  };
  EnvGuard::Set("HOME", home.string());
  // Done once, before the loop: the cases then change only the variables, so ConfigPath and
  // CachePath must follow the environment on every call.
  Application::SetPersistentDataPath("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedConfig.string());
    EnvGuard::Set("XDG_CONFIG_HOME", c.config);
    EnvGuard::Set("XDG_CACHE_HOME", c.cache);
    EXPECT_EQ(Application::ConfigPath(), c.expectedConfig.string());
    EXPECT_EQ(Application::CachePath(), c.expectedCache.string());
    EXPECT_TRUE(fs::is_directory(c.expectedConfig));
    EXPECT_TRUE(fs::is_directory(c.expectedCache));
  }

  // A run kept apart with --data-dir writes nothing into the player's own folders.
  const fs::path chosen = tmp.path() / "apart";
  // The XDG variables still hold the last case's values and HOME is still set; the chosen folder
  // takes precedence over them all.
  Application::SetPersistentDataPath(chosen.string());
  EXPECT_EQ(Application::ConfigPath(), (chosen / "config").string());
  EXPECT_EQ(Application::CachePath(), (chosen / "cache").string());
  Application::SetPersistentDataPath("");
}

TEST(ApplicationUrl, OnlyWebAndStoreAddressesAreOpenable) {
  // Accepted are http, https and market in any letter case, followed by "//" and something to
  // open. Spaces, control characters, malformed UTF-8 and invisible characters such as a no-break
  // space are refused, while ordinary non-ASCII letters pass. The entry with the length 22 needs
  // it: built from the bare literal, the string would end at the NUL after 20 characters and be a
  // valid address.
  const std::pair<std::string, bool> cases[] = {
      {"https://example.com", true},
      {"http://example.com/path?q=1&r=2#frag", true},
      {"HTTP://X.COM", true},
      {"HtTpS://example.com/", true},
      {"https://user@example.com:8443/x", true},
      {"https://[::1]:8443/", true},
      {"https://bücher.example/", true},
      {"market://details?id=x", true},
      {"MARKET://details?id=com.kavo.puzzle", true},
      {"", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com/", false},
      {"mailto:someone@example.com", false},
      {"intent://details#Intent;end", false},
      {"http://x; rm -rf /", false},
      {"https://a b", false},
      {"https://example.com/\n", false},
      {"https://example.com/\tx", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://exa\x7fmple.com", false},
      {"https://example.com/\xc2\xa0", false},
      {"https://example.com/\xe2\x80\xae", false},
      {"https://example.com/\xff", false},
      {"https://example.com/\xc0\xaf" "etc", false},  // an overlong slash
      {"https://example.com/\xed\xa0\x80", false},  // a surrogate
      {"https://", false},
      {"https:example.com", false},
      {"http:///path", false},
      {"https://:443/", false},
      {"https://example.com:44x/", false},
      {"https://exa<mple.com/", false},
      {"market://", false},
      {"market:details?id=x", false},
      {"-https://example.com", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(Application::IsOpenableURL(url), ok) << '"' << url << '"';
}

class ApplicationOpenUrlTest : public ::testing::Test {
 protected:
  // The opener is a setting of the whole process, and the scripts these tests install are deleted
  // with tmp_.
  void TearDown() override { Application::SetUrlOpener("xdg-open"); }

  // Each run of the recorder leaves one file: the argument count, then every argument
  // followed by a NUL byte.
  fs::path InstallRecorder() {
    // `$$` is the shell's process id, so every run gets a file of its own. The record is written
    // under a .part name and then renamed, so a test that sees it sees all of it.
    const fs::path script = tmp_.path() / "opener";
    WriteScript(script, "out=\"" + (tmp_.path() / "record").string() +
                            ".$$\"\n"
                            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } "
                            "> \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    Application::SetUrlOpener(script.string());
    return script;
  }
  // Leaves out the .part files, which may still be half written.
  std::vector<fs::path> Records() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(tmp_.path())) {
      auto name = entry.path().filename().string();
      if (name.rfind("record.", 0) == 0 && name.find(".part") == std::string::npos) found.push_back(entry.path());
    }
    return found;
  }

  TempDir tmp_;
};

TEST_F(ApplicationOpenUrlTest, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  InstallRecorder();
  const std::string dir = tmp_.path().string();
  // Full of things a shell would act on: if one ever read this address, a touch would create a
  // pwned file. ${IFS} takes the place of the spaces, which IsOpenableURL would refuse.
  const std::string url = "https://example.com/?a=1&b=$(touch${IFS}" + dir + "/pwned1)&c=`touch${IFS}" + dir +
                          "/pwned2`;touch${IFS}" + dir + "/pwned3|true&d='\"*";
  // Should the address itself be refused, the rest of the test would say nothing about the opener.
  ASSERT_TRUE(Application::IsOpenableURL(url));

  LogCapture log;
  for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "http://x; rm -rf /"})
    EXPECT_FALSE(Application::OpenURL(refused)) << refused;
  EXPECT_EQ(log.Count("refused"), 3u);
  EXPECT_TRUE(Application::OpenURL(url));
  EXPECT_TRUE(log.Contains(url));

  ASSERT_TRUE(WaitFor([&] { return !Records().empty(); })) << "the opener never ran";
  // Any run started for a refused address gets time to leave its record too, before they are
  // counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u) << "refused addresses must not reach the opener";
  const std::string text = ReadText(records.front());
  // One argument, then the address unchanged and its closing NUL. The NUL is built as a string of
  // length 1 because appending the literal "\0" would add nothing.
  EXPECT_EQ(text, "1\n" + url + std::string(1, '\0'));
  for (const char* mark : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(tmp_.path() / mark)) << mark;
}

TEST_F(ApplicationOpenUrlTest, DoesNotWaitForTheOpener) {
  const fs::path release = tmp_.path() / "release";
  const fs::path finished = tmp_.path() / "finished";
  // The script waits for the release file but gives up after 1000 rounds of 0.01 s, so it ends
  // even if the test stops before creating it.
  WriteScript(tmp_.path() / "slow",
              "i=0\nwhile [ ! -e '" + release.string() + "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
              "touch '" + finished.string() + "'\n");
  Application::SetUrlOpener((tmp_.path() / "slow").string());
  ASSERT_TRUE(Application::OpenURL("https://example.com/"));
  // The release file does not exist yet, so the script can only have finished if OpenURL sat out
  // the whole wait.
  EXPECT_FALSE(fs::exists(finished)) << "OpenURL returned only after the opener had finished";
  std::ofstream(release).put('x');
  EXPECT_TRUE(WaitFor([&] { return fs::exists(finished); }));
}

// Children of this process that have exited but were never reaped.
std::vector<int> ZombieChildren() {
  std::vector<int> zombies;
  const int self = static_cast<int>(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only the entries of /proc whose names are all digits are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadText(entry.path() / "stat");
    // The line reads "pid (name) state ppid ...", and the name may itself hold spaces and
    // brackets, so the fields are counted from the last ')'. In "12 (a) b) Z 7" the text from two
    // places after it is "Z 7".
    auto close = stat.rfind(')');
    // Also skips a process that ended since the listing, whose text is empty.
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == self && state == 'Z') zombies.push_back(std::stoi(name));
  }
  return zombies;
}

TEST_F(ApplicationOpenUrlTest, OpenersAreReapedSoNoZombiesPileUp) {
  // `true` exits at once, so twenty quick openers would leave twenty zombies if nobody collected
  // them.
  Application::SetUrlOpener("true");
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Application::OpenURL("https://example.com/" + std::to_string(i)));
  // OpenURL may return before its opener has ended, so the count is given time to reach zero.
  EXPECT_TRUE(WaitFor([] { return ZombieChildren().empty(); })) << ZombieChildren().size() << " zombies left";
}

// A program that can't be started is reported through the return value, although OpenURL doesn't
// wait for one that can.
TEST_F(ApplicationOpenUrlTest, MissingOpenerFailsAndIsLogged) {
  Application::SetUrlOpener((tmp_.path() / "no-such-opener").string());
  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("https://example.com/"));
  EXPECT_TRUE(log.Contains("no-such-opener"));
}

TEST(ApplicationClipboard, InMemoryUntilABackendIsInstalled) {
  Application::SetClipboardText("local");
  EXPECT_EQ(Application::ClipboardText(), "local");

  std::string system = "from system";
  // Both functions refer to the local `system`, so the backend must be removed again before this
  // test returns.
  Application::SetClipboardBackend([&] { return system; }, [&](const std::string& t) { system = t; });
  EXPECT_EQ(Application::ClipboardText(), "from system");
  Application::SetClipboardText("copied");
  EXPECT_EQ(system, "copied");

  Application::SetClipboardBackend(nullptr, nullptr);
  // While the backend was installed "copied" went only to it, and the text held in memory before
  // is back unchanged.
  EXPECT_EQ(Application::ClipboardText(), "local");
}

}  // namespace
}  // namespace engine
