#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/FloatText.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

namespace engine {
namespace {

struct Store {
  std::string path;
  std::map<std::string, PrefValue> values;
  std::size_t bytes = 0;  // the length of the file the values make
  bool dirty = false;
  // A damaged file that could not be moved aside at Open; it must be moved before a write
  // may replace it.
  bool damagedInPlace = false;
  // The current run of failed saves: how many, the last error and how often it repeated.
  int failedSaves = 0;
  int repeats = 0;
  std::string lastError;
  // When SaveIfDue last tried, and how long it waits after a failure before the next try.
  double lastAttempt = 0;
  double retryDelay = 0;
};

// The whole store of the player: far larger than the game ever writes, still bounded.
const JsonLimits kStoreLimits{JsonLimits::kDefaultDepth, PlayerPrefs::kMaxFileBytes};

Store& S() {
  static Store store;
  return store;
}

std::string ErrnoText(int err) { return std::strerror(err); }

std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Bit patterns decide equality so that -0 replacing 0 (or one NaN replacing another) still
// counts as a change worth writing.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return FloatBits(*fa) == FloatBits(std::get<float>(b));
  return a == b;
}

// Shortest text that reads back as the same float. Always written with a fraction or exponent
// so the reader sees a floating-point number ("-0" would read back as the integer 0).
// Non-finite values are not JSON numbers; they are written as strings, NaN with its bits.
std::string FloatText(float value) {
  if (std::isnan(value)) {
    std::uint32_t bits = FloatBits(value);
    if (bits == FloatBits(std::numeric_limits<float>::quiet_NaN())) return "\"NaN\"";
    char buf[32];
    std::snprintf(buf, sizeof buf, "\"NaN:0x%08x\"", static_cast<unsigned>(bits));
    return buf;
  }
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  std::string text = ShortestText(value);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::optional<float> FloatFromJson(const nlohmann::json& v) {
  // A decimal read to double and then rounded to float is the float nearest the decimal
  // (double has more than 2*24+2 bits), so the shortest text above comes back bit-exact.
  if (v.is_number()) return static_cast<float>(v.get<double>());
  if (!v.is_string()) return std::nullopt;
  const auto& text = v.get_ref<const std::string&>();
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<float>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  if (text.size() == 14 && text.rfind("NaN:0x", 0) == 0) {
    std::uint32_t bits = 0;
    auto [end, ec] = std::from_chars(text.data() + 6, text.data() + text.size(), bits, 16);
    if (ec == std::errc() && end == text.data() + text.size()) {
      float f = FloatFromBits(bits);
      if (std::isnan(f)) return f;
    }
  }
  return std::nullopt;
}

// One entry of the store: {"type": ..., "value": ...}; nothing, with the reason, when it
// cannot be read.
std::optional<PrefValue> ReadEntry(const nlohmann::json& member, const char*& why) {
  auto fail = [&](const char* reason) {
    why = reason;
    return std::optional<PrefValue>();
  };
  if (!member.is_object()) return fail("not an object");
  auto type = member.find("type");
  auto value = member.find("value");
  if (type == member.end() || value == member.end()) return fail("needs \"type\" and \"value\"");
  if (!type->is_string()) return fail("\"type\" is not a string");
  const auto& name = type->get_ref<const std::string&>();
  if (name == "int") {
    if (!value->is_number_integer()) return fail("int value is not an integer");
    bool fits = value->is_number_unsigned()
                    ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          value->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return fail("int value out of range");
    return static_cast<int>(value->get<std::int64_t>());
  }
  if (name == "float") {
    auto f = FloatFromJson(*value);
    if (!f) return fail("float value is not a number");
    return *f;
  }
  if (name == "string") {
    if (!value->is_string()) return fail("string value is not a string");
    return value->get<std::string>();
  }
  return fail("unknown type");
}

// Reads a parsed document as a store. Entries that cannot be read are left out and named in
// `dropped`; false (with the reason in `why`) only when the document is no store at all.
bool ReadStore(const nlohmann::json& doc, std::map<std::string, PrefValue>& out,
               std::vector<std::string>& dropped, std::string& why) {
  if (!doc.is_object()) {
    why = "the top level is not an object";
    return false;
  }
  for (const auto& item : doc.items()) {
    const char* fault = "";
    if (auto value = ReadEntry(item.value(), fault)) {
      out[item.key()] = std::move(*value);
    } else {
      dropped.push_back("key " + Quoted(item.key()) + ": " + fault);
    }
  }
  return true;
}

// Moves a damaged file to the first free "<file>.damaged-<n>" without ever replacing one.
bool MoveAside(const std::string& path, std::string& moved, int& err) {
  for (int n = 1; n < 100000; ++n) {
    moved = path + ".damaged-" + std::to_string(n);
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, moved.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      err = errno;
      return false;
    }
#endif
    // The file system cannot refuse to replace; check first (one game process owns the folder).
    struct stat st;
    if (lstat(moved.c_str(), &st) == 0) continue;
    if (std::rename(path.c_str(), moved.c_str()) == 0) return true;
    err = errno;
    return false;
  }
  err = EEXIST;
  return false;
}

// `kept` says what the game goes on with: "empty preferences" or the entries still readable.
bool SetAside(const std::string& path, const std::string& why, const std::string& kept) {
  std::string moved;
  int err = 0;
  if (MoveAside(path, moved, err)) {
    Debug::LogError("PlayerPrefs: " + path + " could not be read as a preferences store (" + why +
                    "); moved it to " + moved + " and started with " + kept);
    return true;
  }
  Debug::LogError("PlayerPrefs: " + path + " could not be read as a preferences store (" + why +
                  ") and could not be moved aside (" + ErrnoText(err) + "); started with " + kept +
                  ", the file is kept until it can be moved");
  return false;
}

// Reads at most `limit` + 1 bytes, enough to tell a file that is too large.
bool ReadFile(const std::string& path, std::string& text, std::size_t limit, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  char buf[65536];
  while (text.size() <= limit) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      err = errno;
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// JSON text of a key or string value; bytes that are not UTF-8 become U+FFFD (noted in badUtf8)
// rather than failing the whole save.
std::string JsonText(const std::string& text, const std::string& key, std::vector<std::string>& badUtf8) {
  try {
    return nlohmann::json(text).dump();
  } catch (const nlohmann::json::exception&) {
    if (badUtf8.empty() || badUtf8.back() != key) badUtf8.push_back(key);
    return Quoted(text);
  }
}

// One member of the file, without the separator before it.
std::string EntryText(const std::string& key, const PrefValue& value, std::vector<std::string>& badUtf8) {
  std::string out = JsonText(key, key, badUtf8);
  if (const int* i = std::get_if<int>(&value)) {
    out += ": {\"type\": \"int\", \"value\": " + std::to_string(*i) + "}";
  } else if (const float* f = std::get_if<float>(&value)) {
    out += ": {\"type\": \"float\", \"value\": " + FloatText(*f) + "}";
  } else {
    out += ": {\"type\": \"string\", \"value\": ";
    out += JsonText(std::get<std::string>(value), key, badUtf8);
    out += '}';
  }
  return out;
}

// An entry's share of the file, its separator included.
std::size_t EntryBytes(const std::string& key, const PrefValue& value) {
  std::vector<std::string> ignored;
  return EntryText(key, value, ignored).size() + 4;
}

std::size_t StoreBytes(const std::map<std::string, PrefValue>& values) {
  std::size_t n = 4;
  for (const auto& [key, value] : values) n += EntryBytes(key, value);
  return n;
}

std::string Serialise(const std::map<std::string, PrefValue>& values, std::vector<std::string>& badUtf8) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : values) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += EntryText(key, value, badUtf8);
  }
  out += first ? "}\n" : "\n}\n";
  return out;
}

// The store never holds what its own reader would refuse on the next start.
void Put(const std::string& key, PrefValue value) {
  auto& s = S();
  auto it = s.values.find(key);
  if (it != s.values.end() && SameValue(it->second, value)) return;
  const std::size_t before = it != s.values.end() ? EntryBytes(key, it->second) : 0;
  const std::size_t after = EntryBytes(key, value);
  if (s.bytes - before + after > kStoreLimits.maxBytes) {
    Debug::LogError("PlayerPrefs: storing key " + Quoted(key.substr(0, 200)) + " (" + std::to_string(after) +
                    " bytes) would make the store larger than the " + std::to_string(kStoreLimits.maxBytes) +
                    " bytes it may hold; not stored");
    return;
  }
  s.bytes = s.bytes - before + after;
  if (it != s.values.end()) it->second = std::move(value);
  else s.values.emplace(key, std::move(value));
  s.dirty = true;
}

}  // namespace

void PlayerPrefs::Open(const std::string& filePath) {
  auto& s = S();
  if (s.dirty && !s.path.empty())
    Debug::LogWarning("PlayerPrefs: unsaved changes to " + s.path + " dropped by opening " + filePath);
  s.path = filePath;
  s.values.clear();
  s.dirty = false;
  s.damagedInPlace = false;
  s.failedSaves = 0;
  s.repeats = 0;
  s.lastError.clear();
  s.retryDelay = 0;

  s.bytes = StoreBytes(s.values);
  // A temp file is only ever half of an interrupted write; the real file is still whole.
  RemoveLeftoverTemporaries(filePath, "PlayerPrefs");

  std::string text;
  int err = 0;
  if (!ReadFile(filePath, text, kStoreLimits.maxBytes, err)) {
    if (err == ENOENT) return;
    if (!SetAside(filePath, ErrnoText(err), "empty preferences")) s.damagedInPlace = true;
    s.dirty = true;
    return;
  }
  std::string why;
  std::vector<std::string> dropped;
  std::map<std::string, PrefValue> values;
  const auto doc = ParseJson(text, &why, kStoreLimits);
  if (doc && ReadStore(*doc, values, dropped, why)) {
    s.values = std::move(values);
    s.bytes = StoreBytes(s.values);
    if (dropped.empty()) return;
    // The readable entries stay; only the file goes aside, so the dropped ones can be looked at.
    why = std::to_string(dropped.size()) + (dropped.size() == 1 ? " entry" : " entries") + " unreadable";
    const std::string kept = "the " + std::to_string(s.values.size()) + " readable entries";
    if (!SetAside(filePath, why, kept)) s.damagedInPlace = true;
    for (const std::string& d : dropped) Debug::LogError("PlayerPrefs: dropped " + d);
  } else if (!SetAside(filePath, why, "empty preferences")) {
    s.damagedInPlace = true;
  }
  // The next Save writes a fresh file in its place.
  s.dirty = true;
}

const std::string& PlayerPrefs::FilePath() { return S().path; }

void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return S().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& s = S();
  const auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.bytes -= EntryBytes(key, it->second);
  s.values.erase(it);
  s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  if (S().values.empty()) return;
  S().values.clear();
  S().bytes = StoreBytes(S().values);
  S().dirty = true;
}

namespace {

// One attempt at writing the store; on failure `error` says what went wrong.
bool WriteStore(Store& s, std::string& error) {
  if (s.damagedInPlace) {
    std::string moved;
    int err = 0;
    if (!MoveAside(s.path, moved, err)) {
      error = "could not save " + s.path + ": the damaged file there could not be moved aside (" +
              ErrnoText(err) + ")";
      return false;
    }
    Debug::LogError("PlayerPrefs: moved the damaged " + s.path + " to " + moved);
    s.damagedInPlace = false;
  }

  std::vector<std::string> badUtf8;
  const std::string text = Serialise(s.values, badUtf8);
  for (const auto& key : badUtf8)
    Debug::LogWarning("PlayerPrefs: key " + Quoted(key) +
                      " holds text that is not UTF-8; invalid bytes written as U+FFFD");

  const std::string tmp = TemporaryNameFor(s.path);
  auto fail = [&](const std::string& step, int err) {
    error = "could not save " + s.path + " (" + step + ": " + ErrnoText(err) + "); the previous file is kept";
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("create " + tmp, errno);
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("write " + tmp, err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("close " + tmp, err);
  }
  if (std::rename(tmp.c_str(), s.path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("rename " + tmp, err);
  }
  // The rename itself lives in the folder; without this a power cut could bring the old file back.
  const std::string folder = FolderOf(s.path);
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int err = 0;
  if (dfd < 0) {
    err = errno;
  } else {
    if (::fsync(dfd) != 0) err = errno;
    ::close(dfd);
  }
  if (err != 0) {
    // Still dirty, so a later Save makes the write durable.
    error = "wrote " + s.path + " but could not sync its folder " + folder + " (" + ErrnoText(err) + ")";
    return false;
  }
  return true;
}

// A failure that repeats the last one is only counted; the count is written when the run of
// failures ends, so a full disk gives a few lines, not one a frame.
void NoteFailure(Store& s, const std::string& error) {
  ++s.failedSaves;
  if (error == s.lastError) {
    ++s.repeats;
    return;
  }
  if (s.repeats > 0)
    Debug::LogError("PlayerPrefs: the error before happened " + std::to_string(s.repeats + 1) + " times");
  s.repeats = 0;
  s.lastError = error;
  Debug::LogError("PlayerPrefs: " + error);
}

void NoteSuccess(Store& s) {
  if (s.failedSaves > 0) {
    std::string repeated = s.repeats > 0 ? " (the last error " + std::to_string(s.repeats + 1) + " times)" : "";
    Debug::Log("PlayerPrefs: saved " + s.path + " after " + std::to_string(s.failedSaves) +
               (s.failedSaves == 1 ? " failed attempt" : " failed attempts") + repeated);
  }
  s.failedSaves = 0;
  s.repeats = 0;
  s.lastError.clear();
  s.retryDelay = 0;
}

}  // namespace

bool PlayerPrefs::Save() {
  auto& s = S();
  if (!s.dirty) return true;
  if (s.path.empty()) {
    Debug::LogError("PlayerPrefs: Save before Open; nothing written");
    return false;
  }
  std::string error;
  if (!WriteStore(s, error)) {
    NoteFailure(s, error);
    return false;
  }
  s.dirty = false;
  NoteSuccess(s);
  return true;
}

bool PlayerPrefs::SaveIfDue(double now) {
  auto& s = S();
  if (!s.dirty) return true;
  // A clock that went back (a new run of the game clock) makes any wait due at once.
  if (s.retryDelay > 0 && now >= s.lastAttempt && now < s.lastAttempt + s.retryDelay) return false;
  s.lastAttempt = now;
  if (Save()) return true;
  s.retryDelay = s.retryDelay <= 0 ? kFirstRetryDelay : std::min(s.retryDelay * 2, kLongestRetryDelay);
  return false;
}

int PlayerPrefs::FailedSaves() { return S().failedSaves; }

const std::string& PlayerPrefs::LastSaveError() { return S().lastError; }

bool PlayerPrefs::Dirty() { return S().dirty; }

const std::map<std::string, PrefValue>& PlayerPrefs::All() { return S().values; }

}  // namespace engine
