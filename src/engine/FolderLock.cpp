/*
 * Locks a data folder with flock on a descriptor of the folder itself and keeps that descriptor in
 * heldFd, since closing it would let the lock go. Take turns each failure into a Result and a
 * sentence for the player, and Release closes the descriptor.
 */
#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

int heldFd = -1;

}  // namespace

FolderLock::Result FolderLock::Take(const std::string& folder, std::string& why) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    why = "the data folder " + folder + " is a file, not a folder";
    return Result::NotAFolder;
  }
  // The folder itself is locked, so a read-only folder needs no lock file written in it.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once, as building the text may change errno.
    const int err = errno;
    why = err == ENOTDIR ? "the data folder " + folder + " cannot be made: a part of its path is a file"
                         : "the data folder " + folder + " cannot be opened (" + std::strerror(err) + ")";
    return err == ENOTDIR ? Result::NotAFolder : Result::Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      why = "the game is already running on the data folder " + folder;
      return Result::HeldByAnother;
    }
    why = "the data folder " + folder + " cannot be locked (" + std::strerror(err) + ")";
    return Result::Failed;
  }
  // An earlier lock goes only once the new one is held, so a failed Take leaves it in place.
  Release();
  heldFd = fd;
  return Result::Taken;
}

void FolderLock::Release() {
  if (heldFd >= 0) ::close(heldFd);
  heldFd = -1;
}

}  // namespace engine
