/*
 * Replaces whole files through a temporary sibling and a rename, and appends lines to files that
 * stay open. Both paths push their bytes through WriteAll, which leaves the reason for a failure
 * in errno, so callers copy errno before making another system call. The temporary's name carries
 * the process id, which lets the cleanup tell an abandoned file from one a running process is
 * still writing.
 */
#include "engine/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

// Gives a folder that can be opened even when the path names none: "a/b.txt" gives "a", "b.txt"
// gives "." and "/b.txt" gives "/".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write may take only part of the buffer, so this loops until nothing is left; a signal arriving
// before any byte went in just repeats the call.
bool WriteAll(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A zero return sets no errno, so one is supplied for the callers' messages.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string TemporaryNameFor(const std::string& path) { return path + ".tmp-" + std::to_string(::getpid()); }

void RemoveLeftoverTemporaries(const std::string& path, const char* owner) {
  const std::string folder = FolderOf(path);
  const std::string prefix = NameOf(path) + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;  // no folder, no leftovers
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == prefix) {
      found.push_back(folder + "/" + name);
    } else if (name.rfind(prefix + "-", 0) == 0) {
      // Another live process's write in progress is its own.
      const char* digits = name.c_str() + prefix.size() + 1;
      char* end = nullptr;
      const long pid = std::strtol(digits, &end, 10);
      // Signal 0 only probes: success or EPERM (another user's process) means the pid is in use.
      // This process's own pid counts as a leftover, so run the cleanup before writing the same
      // path, not during.
      const bool alive = end != digits && *end == '\0' && pid > 0 && pid != ::getpid() &&
                         (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
      if (!alive) found.push_back(folder + "/" + name);
    }
  }
  ::closedir(dir);
  for (const std::string& leftover : found) {
    struct stat st;
    // lstat doesn't follow links, so a symlink or folder with a matching name is left alone.
    if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(leftover.c_str()) != 0 && errno != ENOENT)
      Debug::LogWarning(std::string(owner) + ": could not remove the leftover " + leftover + " (" +
                        std::strerror(errno) + ")");
  }
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string tmp = TemporaryNameFor(path);
  auto fail = [&](const std::string& step, int err) {
    error = step + ": " + std::strerror(err);
    ::unlink(tmp.c_str());
    return false;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "create " + tmp + ": " + std::strerror(errno);
    return false;
  }
  if (!WriteAll(fd, text.data(), text.size()) || ::fsync(fd) != 0) {
    // Saved first because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail("write " + tmp, err);
  }
  if (::close(fd) != 0) return fail("close " + tmp, errno);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename " + tmp, errno);
  // The rename lives in the folder; without this a power cut could bring the old file back.
  const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the new file is already in place, so a folder that can't be opened or synced
  // doesn't turn the result into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

LineFile::~LineFile() { Close(); }

bool LineFile::Open(const std::string& path, std::string* error) {
  // Reopening drops the earlier file and its loss count, even if the new open fails.
  Close();
  lost_ = 0;
  lastError_.clear();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0 && error) *error = std::strerror(errno);
  return fd_ >= 0;
}

void LineFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LineFile::Append(const std::string& line, const std::string& note) {
  if (fd_ < 0) return false;
  std::string text;
  text.reserve(note.size() + line.size() + 2);
  if (!note.empty()) text.append(note).push_back('\n');
  text.append(line).push_back('\n');
  struct stat st;
  // The size before the write is the point a failed append is cut back to.
  const bool sized = ::fstat(fd_, &st) == 0;
  if (WriteAll(fd_, text.data(), text.size())) {
    lost_ = 0;
    lastError_.clear();
    return true;
  }
  lastError_ = std::strerror(errno);
  ++lost_;
  // What went in of a line cut short comes off again, so the file holds whole lines only.
  if (sized) {
    while (::ftruncate(fd_, st.st_size) != 0 && errno == EINTR) {
    }
  }
  return false;
}

}  // namespace engine
