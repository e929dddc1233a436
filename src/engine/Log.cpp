/*
 * Sends each log line to a tail in memory, to stderr, to a file and to an observer. The Debug
 * functions all go through LogSink::Write, which does this under one mutex, so lines from several
 * threads keep one order in each place. LogCapture remembers a line number and later asks Since
 * for what was written after it.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/FileRotation.h"
#include "engine/SafeFile.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> lines;  // the tail: line numbers dropped .. dropped + size - 1
  // Only grows, so a line keeps its number after older ones leave the tail.
  std::size_t dropped = 0;
  LineFile file;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Log;
  std::function<void(LogLevel, std::string_view)> observer;
};

LogState& State() {
  // Built on first use, so a line logged during static initialisation finds it ready.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "";
    case LogLevel::Warning: return "Warning: ";
    case LogLevel::Error: return "Error: ";
    case LogLevel::Exception: return "Exception: ";
  }
  return "";
}

}  // namespace

namespace Debug {
void Log(std::string_view message) { LogSink::Write(LogLevel::Log, message); }
void LogWarning(std::string_view message) { LogSink::Write(LogLevel::Warning, message); }
void LogError(std::string_view message) { LogSink::Write(LogLevel::Error, message); }
void LogException(std::string_view message) { LogSink::Write(LogLevel::Exception, message); }
}  // namespace Debug

std::size_t LogSink::Written() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.dropped + s.lines.size();
}

std::vector<LogLine> LogSink::Since(std::size_t from, std::size_t* first) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  const std::size_t start = std::max(from, s.dropped);
  if (first) *first = start;
  const std::size_t end = s.dropped + s.lines.size();
  if (start >= end) return {};
  return {s.lines.begin() + static_cast<std::ptrdiff_t>(start - s.dropped), s.lines.end()};
}

void LogSink::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.push_back({level, std::string(message)});
  if (s.lines.size() > LogSink::kKeptLines) {
    s.lines.pop_front();
    ++s.dropped;
  }
  // The comparison needs the LogLevel values to stay in order of severity. The length is passed
  // because a string_view need not end in a NUL.
  if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
  if (s.file.IsOpen()) {
    // After a failed write (a full disk) each line is tried again; the first that lands says
    // how many went missing, so the gap in the file is not silent.
    std::string note;
    if (s.file.lost() > 0)
      note = "[log] " + std::to_string(s.file.lost()) + (s.file.lost() == 1 ? " line" : " lines") +
             " could not be written here (" + s.file.lastError() + ")";
    s.file.Append(std::string(Prefix(level)).append(message), note);
  }
  // Runs with the mutex held, so an observer must not log or call LogSink: the mutex is not
  // recursive.
  if (s.observer) s.observer(level, message);
}

void LogSink::SetObserver(std::function<void(LogLevel, std::string_view)> observer) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.observer = std::move(observer);
}

void LogSink::SetFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.file.Close();
  if (path.empty()) return;
  // Done between Close and Open, so the file is not open here while it is moved. The mutex is
  // held, so RotateIfLarger must not log.
  const bool rotated = RotateIfLarger(path);
  if (s.file.Open(path) && rotated) s.file.Append("[log] the earlier runs' lines are in " + path + ".1");
}

void LogSink::SetEchoToStderr(bool echo) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

void LogSink::SetEchoLevel(LogLevel least) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echoLevel = least;
}

LogCapture::LogCapture() : start_(LogSink::Written()) {}
LogCapture::~LogCapture() = default;

// Lines the tail has dropped since the capture began are not in the result.
std::vector<LogLine> LogCapture::Lines() const { return LogSink::Since(start_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice counts once, and an empty
// fragment matches every line.
std::size_t LogCapture::Count(std::string_view fragment) const {
  std::size_t n = 0;
  for (const auto& line : Lines())
    if (line.message.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
