#pragma once
// Files of the data folder written so that a reader never sees half of one: whole files go
// through a temporary file of a name no other writer uses, and are renamed into place; files
// that grow by lines (the log, the record of service calls) get whole lines only, and after a
// failed write (a full disk) the next line is tried again instead of the file going quiet.
#include <cstddef>
#include <string>

namespace engine {

// A name beside `path` that no other writer of this or another process uses:
// "<path>.tmp-<pid>-<n>".
std::string TemporaryNameFor(const std::string& path);

// Removes the temporary files an interrupted write of `path` left ("<path>.tmp" and
// "<path>.tmp-*"); only files that are there are touched, and a failure is logged.
void RemoveLeftoverTemporaries(const std::string& path, const char* owner);

// Writes `text` to `path` durably and atomically (temporary file, fsync, rename, fsync of the
// folder). On failure `error` says which step failed and why; the old file is left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

// A file appended to a line at a time. A line is written whole or not at all: a write that
// fails part way is cut back off the file, and the next line is tried afresh, so the file
// goes on once the disk has room again. Lines that could not be written are counted.
class LineFile {
 public:
  LineFile() = default;
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Opens for appending (created when missing); false with the reason in `error`.
  bool Open(const std::string& path, std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Appends `note` (when not empty) and `line`, each with a line break, in one write. False
  // when they could not be written; nothing of them stays in the file.
  bool Append(const std::string& line, const std::string& note = {});
  // Lines lost since the last write that worked, and the error that lost them.
  std::size_t lost() const { return lost_; }
  const std::string& lastError() const { return lastError_; }

 private:
  int fd_ = -1;
  std::size_t lost_ = 0;
  std::string lastError_;
};

}  // namespace engine
