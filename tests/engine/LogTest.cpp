// The log keeps a bounded tail in memory, numbered so that a reader that fell behind knows
// what it missed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "EngineFixture.h"
#include "engine/FileRotation.h"
#include "engine/Automation.h"
#include "engine/Log.h"

using namespace engine;

TEST(Log, MemoryKeepsTheMostRecentLinesWithTheirNumbers) {
  LogSink::SetEchoToStderr(false);
  const std::size_t start = LogSink::Written();
  LogCapture capture;
  const std::size_t n = LogSink::kKeptLines + 25;
  for (std::size_t i = 0; i < n; ++i) Debug::Log("line " + std::to_string(i));
  LogSink::SetEchoToStderr(true);
  EXPECT_EQ(LogSink::Written(), start + n);

  std::size_t first = 0;
  const auto kept = LogSink::Since(0, &first);
  ASSERT_EQ(kept.size(), LogSink::kKeptLines);
  EXPECT_EQ(first, start + n - LogSink::kKeptLines);
  EXPECT_EQ(kept.front().message, "line 25");
  EXPECT_EQ(kept.back().message, "line " + std::to_string(n - 1));
  EXPECT_EQ(capture.Lines().size(), LogSink::kKeptLines);
  EXPECT_EQ(LogSink::Since(start + n - 2).size(), 2u);
  EXPECT_TRUE(LogSink::Since(start + n + 5).empty());

  // The driver tells where its answer starts and where to go on from.
  Automation driver{AutomationHost{}};
  const auto reply = driver.Handle({{"cmd", "log"}, {"since", start}});
  EXPECT_EQ(reply["first"], first);
  EXPECT_EQ(reply["next"], start + n);
  EXPECT_EQ(reply["lines"].size(), LogSink::kKeptLines);
}

// Files appended to across runs are moved aside once past their limit, keeping one old copy.
TEST(Log, AFileGrownPastItsLimitIsMovedAsideWhenARunOpensIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kavo-rotate-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "kavo-puzzle.log").string();
  auto write = [](const std::string& p, std::size_t bytes, char c) { std::ofstream(p) << std::string(bytes, c); };
  auto read = [](const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  EXPECT_FALSE(RotateIfLarger(path, 100)) << "no file yet";
  write(path, 100, 'a');
  EXPECT_FALSE(RotateIfLarger(path, 100)) << "at the limit stays";
  write(path + ".1", 10, 'o');
  write(path, 101, 'b');
  EXPECT_TRUE(RotateIfLarger(path, 100));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(read(path + ".1"), std::string(101, 'b')) << "the older copy is replaced";

  // The log does it on its own when it opens the file, and says where the old lines went.
  write(path, kAppendedFileLimit + 1, 'c');
  LogSink::SetFile(path);
  Debug::Log("after the move");
  LogSink::SetFile("");
  EXPECT_EQ(fs::file_size(path + ".1"), kAppendedFileLimit + 1);
  const std::string fresh = read(path);
  EXPECT_NE(fresh.find(".1"), std::string::npos);
  EXPECT_NE(fresh.find("after the move"), std::string::npos);
  EXPECT_LT(fresh.size(), 200u);
  fs::remove_all(dir);
}
