#pragma once
// The engine log. Lines go to standard error and to the log file of the data folder; tests
// capture them. Messages are kept as written, colour markup included.
#include <cstddef>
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
  // Memory keeps the most recent kKeptLines lines only (the log file has them all), so a
  // message repeated for hours cannot fill it. Lines are numbered from 0 in the order written.
  static constexpr std::size_t kKeptLines = 20000;
  // How many lines were ever written in this process: the number the next line gets.
  static std::size_t Written();
  // The kept lines numbered `from` on (the driver's "log" reads from here); *first, when
  // given, is the number of the first line returned (above `from` when older ones are gone).
  static std::vector<LogLine> Since(std::size_t from, std::size_t* first = nullptr);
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
