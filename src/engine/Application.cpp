/*
 * Answers the game's questions about its host (machine, system, language, folders) and carries its
 * requests to it: opening links, the clipboard and quitting. What callers can change at run time
 * sits mostly in one state object behind State(), and an override stored there wins over the
 * environment. A link passes RefusalReason before any process is started. The data path is
 * remembered once worked out, whereas the cache and config paths are worked out again on each
 * call. Only the quit flag is atomic; the other settings are plain fields to be used from one
 * thread at a time.
 */
#include "engine/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Utf8.h"

// posix_spawnp takes the environment as an argument; passing this one gives the opener the game's
// own variables.
extern char** environ;

namespace engine {

#ifndef KAVO_VERSION
// A fallback for builds that do not define the version on the compiler's command line.
#define KAVO_VERSION "1.0.0"
#endif

// The project's version, one number for the program, its package and the service kit.
std::string Application::version = KAVO_VERSION;
std::string Application::identifier = "com.kavo.puzzle";
std::string Application::platform = "Linux";
int Application::targetFrameRate = -1;
std::string Application::engineName = "Kavo Engine";
std::string Application::engineVersion = KAVO_VERSION;

namespace {

struct AppState {
  std::string languageOverride;
  std::string dataPath;
  bool dataPathReady = false;
  bool dataPathChosen = false;  // set by SetPersistentDataPath rather than the environment
  std::string urlOpener = "xdg-open";
  std::string clipboard;
  std::function<std::string()> clipboardGet;
  std::function<void(const std::string&)> clipboardSet;
  // Atomic, so a quit asked for on one thread can be seen on another without a lock.
  std::atomic<bool> quitRequested{false};
};

AppState& State() {
  // Built on first use, so it is ready even when a static initialiser in another source file calls
  // in.
  static AppState state;
  return state;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, which a plain char can hold for bytes from 0x80
  // up; hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  // A std::string must not be built from null. Callers therefore see an unset variable and an
  // empty one as the same thing.
  return v ? v : "";
}

struct LanguageCode {
  const char* code;
  const char* name;
};

// ISO 639 codes (and the old ones some systems still report) to the engine's language names.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},        {"be", "Belarusian"},    {"bg", "Bulgarian"},
    {"bs", "SerboCroatian"}, {"ca", "Catalan"},    {"cs", "Czech"},         {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},         {"en", "English"},       {"es", "Spanish"},
    {"et", "Estonian"},   {"eu", "Basque"},        {"fi", "Finnish"},       {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},        {"hi", "Hindi"},         {"hr", "SerboCroatian"},
    {"hu", "Hungarian"},  {"id", "Indonesian"},    {"in", "Indonesian"},    {"is", "Icelandic"},
    {"it", "Italian"},    {"iw", "Hebrew"},        {"ja", "Japanese"},      {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},       {"ms", "Malay"},         {"nb", "Norwegian"},
    {"nl", "Dutch"},      {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},     {"sr", "SerboCroatian"}, {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

std::string ChineseFromSubtags(const std::vector<std::string>& subtags) {
  // The first subtag that matches decides. In zh_Hans_HK "hans" comes before "hk", so the script
  // wins over the region and the result is ChineseSimplified; plain zh falls through to "Chinese".
  for (const auto& tag : subtags) {
    std::string t = Lower(tag);
    if (t == "hans" || t == "cn" || t == "sg") return "ChineseSimplified";
    if (t == "hant" || t == "tw" || t == "hk" || t == "mo") return "ChineseTraditional";
  }
  return "Chinese";
}

// Makes text fit for one log line: a newline becomes the four characters \x0a. Bytes from 0x80 up
// pass unchanged, so UTF-8 letters stay readable.
std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Characters that split an address or hide what it says: controls, spaces of every kind and
// the bidirectional overrides.
bool Forbidden(std::uint32_t cp) {
  return cp <= 0x20 || (cp >= 0x7f && cp <= 0xa0) || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200f) ||
         (cp >= 0x2028 && cp <= 0x202f) || cp == 0x205f || (cp >= 0x2066 && cp <= 0x2069) ||
         cp == 0x3000 || cp == 0xfeff;
}

bool ValidHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // A bracketed host is an IPv6 literal. Three characters is the least that leaves something
    // between the brackets; the content is checked for its characters, not parsed as an address.
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
  }
  for (char c : host) {
    auto u = static_cast<unsigned char>(c);
    // Bytes of non-ASCII letters are let through, since RefusalReason has already checked the
    // encoding and the forbidden code points.
    if (u >= 0x80 || std::isalnum(u)) continue;
    if (std::strchr("-._~%!$&'()*+,;=", c) == nullptr) return false;
  }
  return true;
}

// Why an address is refused, or empty when it may be opened.
std::string RefusalReason(const std::string& url) {
  if (url.empty()) return "empty address";
  // The whole address is decoded before it is taken apart, so the steps below can search and cut
  // it by ASCII bytes.
  for (std::size_t i = 0; i < url.size();) {
    const utf8::Decoded c = utf8::Next(url, i);
    if (!c.valid) return "not UTF-8";
    if (Forbidden(c.codePoint)) return "contains a space or control character";
    i += c.length;
  }
  auto colon = url.find(':');
  if (colon == std::string::npos) return "no scheme";
  std::string scheme = Lower(std::string_view(url).substr(0, colon));
  if (scheme != "http" && scheme != "https" && scheme != "market") return "scheme \"" + scheme + "\" not allowed";
  std::string_view rest = std::string_view(url).substr(colon + 1);
  if (rest.substr(0, 2) != "//") return "missing \"//\"";
  rest.remove_prefix(2);
  if (scheme == "market") return rest.empty() ? "empty market address" : "";

  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // User information is dropped up to the last @, so in "user:pw@host:80" the first colon is not
  // mistaken for the one before the port.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  auto portColon = authority.rfind(':');
  // A colon inside brackets belongs to the IPv6 address. "[::1]" has its last colon before the ],
  // so it has no port; "[::1]:8080" has it after, which gives port 8080. With no ] the text stays
  // whole and ValidHost refuses it.
  if (portColon != std::string_view::npos &&
      (authority.front() != '[' || authority.find(']') < portColon)) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
  }
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return "bad port";
  if (host.empty()) return "no host";
  if (!ValidHost(host)) return "bad host";
  return "";
}

// Waits for the opener in the background so it never lingers as a zombie, without taking
// SIGCHLD from the rest of the program.
[[maybe_unused]] void ReapLater(pid_t pid) {
  // Starting a thread can throw when the system is out of resources. By then the opener is already
  // running, so this costs a warning and OpenURL still succeeds.
  try {
    std::thread([pid] {
      int status = 0;
      // A signal can interrupt the wait before the child has ended; only then is it tried again.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    Debug::LogWarning(std::string("Application.OpenURL: cannot wait for the opener: ") + e.what());
  }
}

// The first line of a small system file, without its end of line; empty when unreadable.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// PRETTY_NAME of os-release, unquoted; empty when missing.
std::string DistributionName() {
  // The second file is tried when the first is missing or has no such entry.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string v = line.substr(12);
      // The length test keeps a lone quote from counting as both its own opening and closing mark.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
      return v;
    }
  }
  return "";
}

}  // namespace

std::string Application::DeviceModel() {
  const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  // A vendor without a product name is not used; the result is then the architecture, such as
  // "Desktop (x86_64)".
  if (!product.empty()) return vendor.empty() ? product : vendor + " " + product;
  struct utsname u {};
  return std::string("Desktop (") + (::uname(&u) == 0 ? u.machine : "unknown") + ")";
}

std::string Application::OperatingSystem() {
  std::string kernel;
  struct utsname u {};
  if (::uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
  const std::string distribution = DistributionName();
  if (distribution.empty()) return kernel.empty() ? platform : kernel;
  return kernel.empty() ? distribution : distribution + " / " + kernel;
}

std::string Application::LanguageFromLocale(const std::string& locale) {
  std::string_view base(locale);
  // Cuts off the encoding and the modifier: "pt_BR.UTF-8" becomes "pt_BR", is split into "pt" and
  // "BR", and "pt" maps to Portuguese. "C.UTF-8" becomes "C" and counts as English.
  base = base.substr(0, base.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return "English";

  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop adds a part before it tests for the end, so parts.front() below exists even when
  // there is no separator.
  for (;;) {
    auto sep = base.find_first_of("_-", start);
    parts.emplace_back(base.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  const std::string language = Lower(parts.front());
  if (language == "zh") return ChineseFromSubtags({parts.begin() + 1, parts.end()});
  for (const auto& entry : kLanguages)
    if (language == entry.code) return entry.name;
  return "Unknown";
}

std::string Application::SystemLanguage() {
  const auto& forced = State().languageOverride;
  // The override is returned as given, without mapping, so it has to be one of the game's language
  // names and not a locale.
  if (!forced.empty()) return forced;
  // This is the POSIX order of precedence. An empty variable is skipped, but one set to "C" ends
  // the search and gives English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = EnvOrEmpty(name);
    if (!value.empty()) return LanguageFromLocale(value);
  }
  return LanguageFromLocale("");
}

void Application::OverrideSystemLanguage(const std::string& name) { State().languageOverride = name; }

const std::string& Application::PersistentDataPath() {
  auto& s = State();
  // An empty path means it has yet to be worked out; SetPersistentDataPath("") brings it back to
  // this state.
  if (s.dataPath.empty()) {
    // Relative values are to be ignored, as the base-directory rules say.
    std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
    std::string home = EnvOrEmpty("HOME");
    if (home.empty())
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    if (!xdg.empty() && xdg.front() == '/')
      s.dataPath = xdg + "/kavo-puzzle";
    else if (!home.empty())
      s.dataPath = home + "/.local/share/kavo-puzzle";
    else
      s.dataPath = "kavo-puzzle";
    s.dataPathReady = false;
  }
  // The flag stays false when creation fails, so each later call tries again. The path is returned
  // either way, so having it does not prove the folder exists.
  if (!s.dataPathReady) {
    std::error_code ec;
    std::filesystem::create_directories(s.dataPath, ec);
    if (!ec) {
      s.dataPathReady = true;
    } else if (std::error_code ignored; !std::filesystem::is_regular_file(s.dataPath, ignored)) {
      // A file in the folder's place goes unlogged: the program refuses it in its own words.
      Debug::LogError("Application: cannot create the data folder " + s.dataPath + " (" + ec.message() + ")");
    }
  }
  // This refers to the stored string itself, so a later SetPersistentDataPath changes what a
  // holder of the reference sees; copy it to keep the old value.
  return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) {
  State().dataPath = path;
  // Without this reset the folder of the new path would not be created.
  State().dataPathReady = false;
  // Moves the cache and config folders inside the data folder; an empty path sends them back to
  // their own base directories.
  State().dataPathChosen = !path.empty();
}

namespace {

// `$variable/kavo-puzzle` when the variable holds an absolute path (relative values are to be
// ignored, as the base-directory rules say), else `~/fallback/kavo-puzzle`; created.
std::string BaseDirectory(const char* variable, const char* fallback) {
  // Unlike the data path, there is no fallback relative to the working directory: with neither an
  // absolute variable nor a home, the result is empty.
  const std::string xdg = EnvOrEmpty(variable);
  std::string home = EnvOrEmpty("HOME");
  if (home.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  std::string path;
  if (!xdg.empty() && xdg.front() == '/')
    path = xdg + "/kavo-puzzle";
  else if (!home.empty())
    path = home + "/" + fallback + "/kavo-puzzle";
  else
    return {};
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The error code is tested rather than the call's result, because create_directories also
  // returns false when the folder already exists.
  return ec ? std::string() : path;
}

std::string InsideDataFolder(const char* name) {
  // Asking for the data path first also tries to create the parent folder.
  const std::string path = Application::PersistentDataPath() + "/" + name;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return ec ? std::string() : path;
}

}  // namespace

std::string Application::CachePath() {
  return State().dataPathChosen ? InsideDataFolder("cache") : BaseDirectory("XDG_CACHE_HOME", ".cache");
}

std::string Application::ConfigPath() {
  return State().dataPathChosen ? InsideDataFolder("config") : BaseDirectory("XDG_CONFIG_HOME", ".config");
}

// Applies the same check as OpenURL. True means the address would not be refused, though starting
// the opener can still fail.
bool Application::IsOpenableURL(const std::string& url) { return RefusalReason(url).empty(); }

bool Application::OpenURL(const std::string& url) {
  std::string why = RefusalReason(url);
  if (!why.empty()) {
    // A refused address may hold control characters, so it is escaped here. Further down the
    // address has passed the check and is logged as it is.
    Debug::LogWarning("Application.OpenURL refused \"" + Escaped(url) + "\": " + why);
    return false;
  }
#ifdef __EMSCRIPTEN__
  // The page opens it in a tab of its own, with no hold on the game.
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
  const std::string& opener = State().urlOpener;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Standard input and output may be the automation driver's channel; keep the opener off them.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Anything the opener prints to standard output goes to the game's standard error instead.
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  // Its own process group so a Ctrl-C aimed at the game leaves the browser alone, and default
  // signal handling whatever the game ignores or blocks.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  // Zero asks for a new group whose id is the child's own process id.
  posix_spawnattr_setpgroup(&attr, 0);
  // The values set above take effect only when their flags are given here.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  // argv wants writable strings, hence the copies. The address travels as a single argument, so
  // characters such as & and ; in it have no special meaning.
  std::string program = opener;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = -1;
  // Searches PATH for the opener. The error comes back as the return value and not through errno,
  // which is why rc goes to strerror below.
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Debug::LogError("Application.OpenURL could not start " + opener + " for " + url + ": " + std::strerror(rc));
    return false;
  }
  ReapLater(pid);
#endif
  // Success means that the opener was started, not that a page was shown; its exit status is not
  // looked at.
  Debug::Log("Application.OpenURL: " + url);
  return true;
}

void Application::SetUrlOpener(const std::string& program) {
  State().urlOpener = program.empty() ? "xdg-open" : program;
}

std::string Application::ClipboardText() {
  auto& s = State();
  // Both functions must be installed before either is used. With only one, reading and writing
  // both stay in memory, so a copy followed by a paste still agrees.
  if (s.clipboardGet && s.clipboardSet) return s.clipboardGet();
  return s.clipboard;
}

void Application::SetClipboardText(const std::string& text) {
  auto& s = State();
  if (s.clipboardGet && s.clipboardSet)
    s.clipboardSet(text);
  else
    s.clipboard = text;
}

void Application::SetClipboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set) {
  // Text already held in memory is not passed on to the new backend.
  State().clipboardGet = std::move(get);
  State().clipboardSet = std::move(set);
}

// Raises a flag and returns; stopping is left to the code that polls QuitRequested.
void Application::Quit() { State().quitRequested = true; }

bool Application::QuitRequested() { return State().quitRequested; }

}  // namespace engine
