// The command line: what each option sets, what is refused and why, and a help that has a line
// for every option. (The real program's status 2 and its one line on a refusal are checked
// end to end in tests/e2e/DesktopTest.cpp.)
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using app::CommandLine;
using app::ParseCommandLine;

TEST(CommandLine, EachOptionSetsItsValue) {
  EXPECT_EQ(ParseCommandLine({}).width, 450);
  EXPECT_EQ(ParseCommandLine({}).height, 975);
  EXPECT_TRUE(ParseCommandLine({}).error.empty());

  // One call carries thirteen options, so an option that swallowed its neighbour's argument would
  // show up below. Some values sit on a limit: 4294967295 is the largest seed, and 27,80 the last
  // pack position with its last level.
  const CommandLine c = ParseCommandLine({"--size", "1080x2340", "--fullscreen", "--headless", "--automation",
                                          "--data-dir", "/tmp/d", "--seed", "4294967295", "--fixed-dt", "0.5",
                                          "--safe-area", "0,80,450,895", "--language", "French", "--scene", "Board",
                                          "--assets", "/a", "--level", "27,80", "--services", "k.json"});
  // Stops here on a refusal, since parsing ends at the first fault and the checks below would only
  // repeat it.
  ASSERT_TRUE(c.error.empty()) << c.error;
  EXPECT_EQ(c.width, 1080);
  EXPECT_EQ(c.height, 2340);
  EXPECT_TRUE(c.fullscreen);
  EXPECT_TRUE(c.headless);
  EXPECT_TRUE(c.automation);
  EXPECT_EQ(c.dataDir, "/tmp/d");
  EXPECT_EQ(c.seed, 4294967295u);
  EXPECT_FLOAT_EQ(c.fixedDt, 0.5f);
  // Has to be an ASSERT: the next lines dereference safeArea, which is empty when the option was
  // not taken.
  ASSERT_TRUE(c.safeArea);
  EXPECT_FLOAT_EQ(c.safeArea->y, 80);
  EXPECT_FLOAT_EQ(c.safeArea->height, 895);
  EXPECT_EQ(c.language, "French");
  EXPECT_EQ(c.scene, "Board");
  EXPECT_EQ(c.assets, "/a");
  // The pair stays as typed, the pack counted from 0 and the level from 1; nothing is converted to
  // a level index here.
  EXPECT_EQ(c.level, std::make_pair(27, 80));
  EXPECT_EQ(c.services, "k.json");

  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"-h"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
}

TEST(CommandLine, RefusalsSayWhatWasWrong) {
  // The whole message is compared, so rewording one in the parser means changing it here too.
  // Several values lie just past a limit: 63 against 64, 0.99 against 1. The nan and inf cases
  // matter because a plain range test can let them through: inf is at least 1, and nan makes every
  // ordered comparison false. "-1,5" shows that a value may begin with a dash and is still read as
  // the option's value. The last two cases tell a missing value from an empty one.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\" (see --help)"},
      {{"-x"}, "unknown option \"-x\" (see --help)"},
      {{"--size", "0x0"}, "--size wants WxH with each side 64 to 8192 pixels, for example 450x975 (got \"0x0\")"},
      {{"--size", "63x975"}, "--size wants WxH with each side 64 to 8192 pixels, for example 450x975 (got \"63x975\")"},
      {{"--size", "450X975"}, "--size wants WxH with each side 64 to 8192 pixels, for example 450x975 (got \"450X975\")"},
      {{"--level", "99,1"},
       "--level wants PACK,N with a pack position 0-27 and a level 1-80, for example 0,80 (got \"99,1\")"},
      {{"--level", "-1,5"},
       "--level wants PACK,N with a pack position 0-27 and a level 1-80, for example 0,80 (got \"-1,5\")"},
      {{"--seed", "1.5"}, "--seed wants a whole number from 0 to 4294967295 (got \"1.5\")"},
      {{"--fixed-dt", "2"}, "--fixed-dt wants seconds above 0 and at most 1 (got \"2\")"},
      {{"--fixed-dt", "nan"}, "--fixed-dt wants seconds above 0 and at most 1 (got \"nan\")"},
      {{"--safe-area", "0,0,0,975"},
       "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"0,0,0,975\")"},
      {{"--safe-area", "nan,0,450,975"},
       "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"nan,0,450,975\")"},
      {{"--safe-area", "0,0,inf,975"},
       "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"0,0,inf,975\")"},
      {{"--safe-area", "0,-inf,450,975"},
       "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"0,-inf,450,975\")"},
      {{"--safe-area", "0,0,0.5,975"},
       "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"0,0,0.5,975\")"},
      {{"--safe-area", "0,0,450,0.99"},
       "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"0,0,450,0.99\")"},
      {{"--safe-area", "0,0,450,nan"},
       "--safe-area wants x,y,w,h in pixels with a width and height of at least 1 (got \"0,0,450,nan\")"},
      {{"--level"}, "--level needs a value: --level PACK,N"},
      {{"--assets", ""}, "--assets wants a folder"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the option's name in the output
  // tells which case failed.
  for (const auto& [args, says] : cases) EXPECT_EQ(ParseCommandLine(args).error, says) << args.front();
  // The first fault is the one reported, and nothing after it is read.
  const CommandLine c = ParseCommandLine({"--size", "1x1", "--headless", "--bogus"});
  // --headless is valid but comes after the bad --size, so it would be true if parsing had gone
  // on.
  EXPECT_FALSE(c.headless);
  EXPECT_NE(c.error.find("--size"), std::string::npos);
}

TEST(CommandLine, TheHelpHasOneLineForEveryOptionItTakes) {
  std::istringstream help(app::Usage());
  std::string line;
  // The usage line is taken off first, because the loop below accepts nothing but option lines.
  std::getline(help, line);
  EXPECT_EQ(line, "Usage: kavo-puzzle [options]");
  int options = 0;
  // The loop consumes the "Keys:" line and leaves it in line, where it is checked afterwards; the
  // key count then starts on the line after it.
  while (std::getline(help, line) && line != "Keys:") {
    // rfind with position 0 can only match at the start, so this is a prefix test.
    ASSERT_EQ(line.rfind("  --", 0), 0u) << line;
    std::istringstream words(line);
    std::string name, value;
    // The second word is either a placeholder such as WxH or the first word of the description.
    words >> name >> value;
    // Every option named in the help is taken, with a value of the kind the help names.
    const std::map<std::string, std::string> samples{
        {"WxH", "450x975"}, {"PACK,N", "0,1"}, {"N", "1"}, {"S", "0.1"}, {"x,y,w,h", "0,0,1,1"},
        {"DIR", "/tmp"},    {"FILE", "k.json"}, {"NAME", "Board"}};
    std::vector<std::string> args{name};
    // For "--size WxH" the arguments become --size 450x975; an option whose second word is no
    // known placeholder is passed alone.
    if (samples.contains(value)) args.push_back(samples.at(value));
    EXPECT_TRUE(ParseCommandLine(args).error.empty()) << line << ": " << ParseCommandLine(args).error;
    ++options;
  }
  // The loop cannot notice an option the help leaves out, so the count is fixed: the thirteen
  // options set together in the first test, plus --help and --version. A new option with its help
  // line changes this number.
  EXPECT_EQ(options, 15);
  // The keys close the help, one a line.
  EXPECT_EQ(line, "Keys:");
  int keys = 0;
  while (std::getline(help, line)) {
    EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
    // Two spaces and a short key name alone stay under this length, so a line without its
    // explanation fails.
    EXPECT_GT(line.size(), 24u) << line;
    ++keys;
  }
  // Reading runs to the end of the text, so anything added after the keys, even a blank line,
  // fails here or above.
  EXPECT_EQ(keys, 6);
}

}  // namespace
