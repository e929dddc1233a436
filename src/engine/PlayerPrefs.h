#pragma once
// The player-preferences store: ints, floats and strings under string keys, kept in one file
// of the data folder. Writes are durable and atomic; a damaged file is set aside and logged.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;

class PlayerPrefs {
 public:
  // Points the store at a file and loads it (a missing file is an empty store). A file that
  // cannot be read as a store is renamed to "<file>.damaged-<n>" (never overwritten) and logged;
  // when only some entries are unreadable the others are kept, and the dropped ones are logged.
  static void Open(const std::string& filePath);
  static const std::string& FilePath();

  // The largest file the store reads back. A Set that would make the file larger is refused
  // (logged; the key keeps what it held, every other entry stays): the store never writes
  // what the next start would set aside.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  // A missing key, or a key of another type, reads as the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the store if it changed since the last write (quit, and through SaveIfDue at the
  // end of a frame). Returns false when the write failed (logged; the file on disk is left as
  // it was and the changes stay pending). A failure that repeats the last one is counted, not
  // logged again.
  static bool Save();
  // Save as the frame loop calls it: after a failed write it waits before trying again, from
  // kFirstRetryDelay doubling up to kLongestRetryDelay seconds of `now` (any steady clock).
  static bool SaveIfDue(double now);
  static constexpr double kFirstRetryDelay = 0.5;
  static constexpr double kLongestRetryDelay = 30;
  // Failed writes since the last one that succeeded (or Open), and the last one's error.
  static int FailedSaves();
  static const std::string& LastSaveError();
  static bool Dirty();
  static const std::map<std::string, PrefValue>& All();
};

}  // namespace engine
