#pragma once
// The engine log. Lines go to standard error and to the log file of the data folder; tests
// capture them. Messages are kept as written, colour markup included.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string message;
};

namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogException(std::string_view message);
}  // namespace Debug

class LogSink {
 public:
  // Every line ever written in this process, in order (the driver's "log" reads from here).
  static const std::vector<LogLine>& Lines();
  static void Write(LogLevel level, std::string_view message);
  // Also append lines to this file (opened in append mode); empty closes it.
  static void SetFile(const std::string& path);
  static void SetEchoToStderr(bool echo);
  // Only lines of at least this level are echoed (the file still gets every line): a player's
  // console shows warnings and errors, a test's shows everything.
  static void SetEchoLevel(LogLevel least);
  // One observer of every line as it is written (the crash recorder keeps the last few where a
  // signal handler can reach them); empty removes it. Called with the log's lock held.
  static void SetObserver(std::function<void(LogLevel, std::string_view)> observer);
};

// Collects the lines written while it lives, for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  std::size_t Count(std::string_view fragment) const;

 private:
  std::size_t start_;
};

}  // namespace engine
