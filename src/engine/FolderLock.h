#pragma once
// One program at a time on a data folder: two copies writing the same store would each write
// their whole store over the other's. The lock is the folder's own (flock), held while the
// process lives and let go by the system when it ends, however it ends.
#include <string>

namespace engine {

class FolderLock {
 public:
  enum class Result { Taken, HeldByAnother, NotAFolder, Failed };
  // Takes the lock on `folder` for the rest of the process. On anything but Taken, `why` says
  // what is wrong in words for the player.
  static Result Take(const std::string& folder, std::string& why);
  // Lets go (tests only; a program keeps its lock to the end).
  static void Release();
};

}  // namespace engine
