// The log keeps a bounded tail in memory, numbered so that a reader that fell behind knows
// what it missed.
#include <string>

#include "EngineFixture.h"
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
