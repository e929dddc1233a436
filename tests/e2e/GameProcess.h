#pragma once
// Runs the game headless with the automation driver and talks to it line by line.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class GameProcess {
 public:
  // How to start a program other than the build tree's (an installed one), and where.
  struct Launch {
    std::string binary;            // empty: the build tree's program
    std::vector<std::string> args;  // after --headless --automation --data-dir
    bool sourceAssets = true;      // pass --assets with the source tree's folder
    std::string workingDir;        // empty: the test's own
    std::vector<std::string> unsetEnv;  // variables the program must not see
    std::string stderrFile;        // empty: the test's own standard error
    std::string display;           // an X display: in a window there instead of --headless
  };
  explicit GameProcess(std::vector<std::string> extraArgs = {});
  explicit GameProcess(const Launch& launch);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Sends one command and returns the reply line parsed (a discarded value if not JSON).
  nlohmann::json Send(const nlohmann::json& command);
  nlohmann::json SendRaw(const std::string& line);
  std::string ReadLine();
  // Closes standard input and waits; the exit code (or -1 when killed by a signal).
  int Wait();
  // Stops reading the game's answers: its standard output becomes a pipe nobody reads.
  void CloseOutput();
  // Writes one line without waiting for an answer.
  void Write(const std::string& line);
  int pid() const { return pid_; }
  const std::string& dataDir() const { return dataDir_; }

 private:
  int pid_ = -1;
  int in_ = -1;   // our end of the game's standard input
  int out_ = -1;  // our end of its standard output
  std::string buffer_;
  std::string dataDir_;
};

std::string TempDir(const std::string& tag);
// A file's whole content; empty when it cannot be read.
std::string ReadText(const std::string& path);
