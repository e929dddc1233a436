/*
 * Starts the game as a child process with a pipe on its standard input and another on its standard
 * output, and trades lines with it. A command goes out through Write and its answer comes back
 * through ReadLine, which keeps surplus bytes in buffer_ for the next call. Answers are matched to
 * commands by order alone, so after a bare Write the next line read is that command's answer. Wait
 * ends the conversation and clears the process id, which tells the destructor whether a child is
 * left to kill.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

// mkdtemp replaces the X's in the string itself, so the returned pattern is the real folder's
// path. The caller removes the folder.
std::string TempDir(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("kavo-e2e-" + tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

GameProcess::GameProcess(std::vector<std::string> extraArgs) : GameProcess([&] {
  Launch launch;
  launch.args = std::move(extraArgs);
  return launch;
}()) {}

GameProcess::GameProcess(const Launch& launch) {
  dataDir_ = TempDir("data");
  int toGame[2], fromGame[2];
  if (pipe(toGame) != 0 || pipe(fromGame) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args{launch.binary.empty() ? KAVO_BINARY : launch.binary, "--automation", "--data-dir",
                                dataDir_};
  // Goes in right after the program's path, which must stay first as argv[0]. The caller's own
  // arguments are appended last.
  if (launch.display.empty()) args.insert(args.begin() + 1, "--headless");
  if (launch.sourceAssets) args.insert(args.end(), {"--assets", KAVO_ASSET_DIR});
  args.insert(args.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> env, unset = launch.unsetEnv;
  // In a window on that display alone, with no sound card.
  if (!launch.display.empty()) unset.insert(unset.end(), {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"});
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool kept = true;
    for (const auto& name : unset)
      if (entry.compare(0, name.size() + 1, name + "=") == 0) kept = false;
    if (kept) env.push_back(entry);
  }
  // Added after the filter above has dropped the inherited values, so each of these names occurs
  // once.
  if (!launch.display.empty()) env.insert(env.end(), {"DISPLAY=" + launch.display, "SDL_AUDIODRIVER=dummy"});
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, toGame[0], 0);
  posix_spawn_file_actions_adddup2(&fa, fromGame[1], 1);
  // The child must not keep the writing end of its own input, or it would never see the end of
  // input when Wait closes ours.
  posix_spawn_file_actions_addclose(&fa, toGame[1]);
  posix_spawn_file_actions_addclose(&fa, fromGame[0]);
  if (!launch.stderrFile.empty())
    posix_spawn_file_actions_addopen(&fa, 2, launch.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!launch.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, launch.workingDir.c_str());
  const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(toGame[0]);
  // With our copy of the writing end closed, ReadLine sees the end of the output once the game
  // exits.
  close(fromGame[1]);
  if (rc != 0) throw std::runtime_error("could not start the game");
  in_ = toGame[1];
  out_ = fromGame[0];
}

GameProcess::~GameProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
  // The overload with an error code does not throw on a file system error, which matters in a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

std::string GameProcess::ReadLine() {
  // One read may bring part of a line or several lines. From "a\nb" this returns "a" and leaves
  // "b" in buffer_ until its line end arrives.
  for (;;) {
    auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) throw std::runtime_error("the game did not answer within 60 s");
    char buf[65536];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("the game closed its output");
    buffer_.append(buf, static_cast<std::size_t>(n));
  }
}

void GameProcess::Write(const std::string& line) {
  const std::string l = line + "\n";
  if (write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) throw std::runtime_error("write failed");
}

nlohmann::json GameProcess::SendRaw(const std::string& line) {
  Write(line);
  return nlohmann::json::parse(ReadLine(), nullptr, false);
}

void GameProcess::CloseOutput() {
  if (out_ >= 0) close(out_);
  // Marks the descriptor as closed, so that Wait does not close it again.
  out_ = -1;
}

nlohmann::json GameProcess::Send(const nlohmann::json& command) { return SendRaw(command.dump()); }

int GameProcess::Wait() {
  // The input is closed before waiting: a game still reading commands ends at the end of its
  // input, and waiting first would leave both sides stuck.
  if (in_ >= 0) close(in_);
  in_ = -1;
  int status = 0;
  if (pid_ > 0) waitpid(pid_, &status, 0);
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
