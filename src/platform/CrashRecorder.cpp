#include "platform/CrashRecorder.h"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/Log.h"
#include "platform/MainThread.h"

namespace platform {
namespace {

constexpr int kLines = 16;
constexpr int kLineLength = 240;
constexpr std::size_t kPathLength = 4096;
constexpr std::size_t kReasonLength = 1000;

// Everything the handler reads is here, in fixed storage.
char recordPath[kPathLength];
char lastLines[kLines][kLineLength];
std::atomic<int> nextLine{0};
std::atomic<bool> installed{false};
std::atomic<bool> writing{false};
std::terminate_handler previousTerminate = nullptr;
[[maybe_unused]] alignas(16) char altStack[64 * 1024];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void Put(int fd, const char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0) {
    const ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (floating-point fault)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
  }
}

// Writes the whole record; async-signal-safe. Only the first crash of a process writes.
void WriteRecord(const char* reasonHead, const char* reasonTail) {
  if (writing.exchange(true)) return;
  const int fd = open(recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  Put(fd, "reason: ");
  Put(fd, reasonHead);
  Put(fd, reasonTail);
  Put(fd, "\nbacktrace:\n");
#ifndef __EMSCRIPTEN__
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, fd);
#endif
  Put(fd, "log:\n");
  const int next = nextLine.load();
  for (int i = 0; i < kLines; ++i) {
    const char* line = lastLines[(next + i) % kLines];
    if (line[0] == '\0') continue;
    Put(fd, line);
    Put(fd, "\n");
  }
  Put(fd, "end\n");
  close(fd);
}

void OnFatalSignal(int sig) {
  WriteRecord("fatal signal ", SignalName(sig));
  // SA_RESETHAND put the default action back: die of the same signal.
  raise(sig);
}

void OnTerminate() {
  std::string what = "unknown exception";
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
  } else {
    what = "std::terminate without an exception";
  }
  // The reason is one line of the record, and a short one: the whole record stays far under
  // what the next start reads of it.
  if (what.size() > kReasonLength) what.resize(kReasonLength);
  std::replace(what.begin(), what.end(), '\n', ' ');
  std::replace(what.begin(), what.end(), '\r', ' ');
  WriteRecord("uncaught exception: ", what.c_str());
  signal(SIGABRT, SIG_DFL);
  std::abort();
}

void Observe(engine::LogLevel, std::string_view message) {
  const int i = nextLine.load() % kLines;
  const std::size_t n = std::min(message.size(), static_cast<std::size_t>(kLineLength - 1));
  std::memcpy(lastLines[i], message.data(), n);
  lastLines[i][n] = '\0';
  // A new line inside a message would break the record's layout.
  for (std::size_t k = 0; k < n; ++k)
    if (lastLines[i][k] == '\n' || lastLines[i][k] == '\r') lastLines[i][k] = ' ';
  nextLine.store((i + 1) % kLines);
}

void ThrowForTest() { throw std::runtime_error("forced crash for a test"); }
void (*volatile thrower)() = &ThrowForTest;
void CallWithoutExceptions() noexcept { thrower(); }

}  // namespace

void CrashRecorder::Install(const std::string& path) {
  std::strncpy(recordPath, path.c_str(), kPathLength - 1);
  recordPath[kPathLength - 1] = '\0';
  if (installed.exchange(true)) return;
  // The first backtrace loads the unwinder; do it now, not in a handler.
#ifndef __EMSCRIPTEN__
  void* warm[4];
  backtrace(warm, 4);
#endif
#ifndef __EMSCRIPTEN__
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);
#endif
  struct sigaction sa{};
  sa.sa_handler = &OnFatalSignal;
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
  previousTerminate = std::set_terminate(&OnTerminate);
  engine::LogSink::SetObserver(&Observe);
}

bool CrashRecorder::Installed() { return installed.load(); }

CrashRecord CrashRecorder::Parse(const std::string& text) {
  CrashRecord r;
  std::istringstream in(text);
  std::string line;
  // Log lines are the game's own words and may look like any marker: once the log part has
  // begun, every line is a log line, and the log runs up to the last "end" (the recorder's
  // final line; a record cut short keeps all it has).
  enum { Head, Trace, Log } part = Head;
  while (std::getline(in, line)) {
    if (part == Log) {
      r.log.push_back(line);
    } else if (line == "log:") {
      part = Log;
    } else if (line == "end") {
      break;
    } else if (part == Trace) {
      r.backtrace.push_back(line);
    } else if (line.rfind("reason: ", 0) == 0) {
      r.reason = line.substr(8);
    } else if (line == "backtrace:") {
      part = Trace;
    }
  }
  const auto end = std::find(r.log.rbegin(), r.log.rend(), "end");
  if (end != r.log.rend()) r.log.erase(std::prev(end.base()), r.log.end());
  return r;
}

std::optional<CrashRecord> CrashRecorder::TakeLeftRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Only the head of a record larger than any the recorder writes is read: a cut record keeps
  // what it has.
  std::string text(kMaxRecordBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  in.close();
  if (text.size() > kMaxRecordBytes) {
    text.resize(kMaxRecordBytes);
    engine::Debug::LogWarning("Crash record at " + path + " is larger than " + std::to_string(kMaxRecordBytes) +
                              " bytes; only its first " + std::to_string(kMaxRecordBytes) + " are read");
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) engine::Debug::LogWarning("Crash record could not be removed: " + path);
  return Parse(text);
}

void CrashRecorder::ForceCrashIfAsked() {
  const char* how = std::getenv(kTestSwitch);
  if (!how) return;
  const std::string kind = how;
  if (kind != "signal" && kind != "exception") return;
  engine::Debug::Log("Crash test: crashing by " + kind + " on the next frame");
  MainThread::Later(0, [kind] {
    if (kind == "signal") raise(SIGSEGV);
    else CallWithoutExceptions();
  });
}

}  // namespace platform
