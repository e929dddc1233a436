#pragma once
// Crash reporting that reports: once installed, a fatal signal (segmentation fault, bus error,
// floating-point fault, illegal instruction, abort) or an uncaught exception writes a crash
// record to a file before the process dies: the reason, the backtrace and the last log lines.
// The next start finds the record and hands it on.
//
// The signal handler is async-signal-safe: the path is built and the last log lines are kept
// in fixed buffers beforehand, and the handler only calls open, write, close and
// backtrace_symbols_fd (backtrace is warmed up at install, so it does not load anything then).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CrashRecord {
  std::string reason;
  std::vector<std::string> backtrace;
  std::vector<std::string> log;
};

class CrashRecorder {
 public:
  // Installs the handlers once per process; the record goes to `path`. Later calls only move
  // the path.
  static void Install(const std::string& path);
  static bool Installed();
  // The record left at `path` by an earlier run, and the file removed; nothing when none. A
  // record is read up to kMaxRecordBytes (a real one is a few kilobytes); past that it is cut.
  static constexpr std::size_t kMaxRecordBytes = 64u << 10;
  static std::optional<CrashRecord> TakeLeftRecord(const std::string& path);
  static CrashRecord Parse(const std::string& text);

  // For tests only: the environment variable KAVO_TEST_CRASH ("signal" or "exception") makes
  // the process crash that way on the frame after crash reporting is switched on.
  static constexpr const char* kTestSwitch = "KAVO_TEST_CRASH";
  static void ForceCrashIfAsked();
};

}  // namespace platform
