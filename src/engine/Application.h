#pragma once
// What the game may ask of the application and the device.
#include <functional>
#include <string>

namespace engine {

class Application {
 public:
  static std::string version;             // "1.0.0"
  static std::string identifier;          // "com.kavo.puzzle"
  static std::string platform;            // "Linux" on the desktop build
  static int targetFrameRate;             // -1 means as fast as the front end goes
  static std::string engineName;          // "Kavo Engine"
  static std::string engineVersion;       // the engine's own version, as the program's

  // The machine, as the system names it ("<vendor> <product>", else "Desktop (<arch>)").
  static std::string DeviceModel();
  // The operating system's description: the distribution's name and the kernel's
  // ("Debian GNU/Linux 12 (bookworm) / Linux 6.1.0 x86_64").
  static std::string OperatingSystem();

  // The device language as the game names languages ("English", "French",
  // "ChineseSimplified", "SerboCroatian", ...), from the locale, unless overridden
  // (the --language option stands for the device language). "Unknown" when unmapped.
  static std::string SystemLanguage();
  // An empty name removes the override.
  static void OverrideSystemLanguage(const std::string& name);
  // Maps a POSIX locale such as "pt_BR.UTF-8" or "zh_TW" to the game's name.
  static std::string LanguageFromLocale(const std::string& locale);

  // The folder for lasting data ($XDG_DATA_HOME/kavo-puzzle, else ~/.local/share/kavo-puzzle,
  // unless set by --data-dir); created on first use.
  static const std::string& PersistentDataPath();
  // An empty path goes back to the default, worked out again from the environment.
  static void SetPersistentDataPath(const std::string& path);
  // The folder for what can be made again (rasters): $XDG_CACHE_HOME/kavo-puzzle, else
  // ~/.cache/kavo-puzzle; a "cache" folder inside the data folder when --data-dir set that, so
  // a run kept apart stays apart. Created on first use; empty when it cannot be.
  static std::string CachePath();
  // The folder for settings of the program itself (the window's place): $XDG_CONFIG_HOME/
  // kavo-puzzle, else ~/.config/kavo-puzzle; a "config" folder inside a data folder chosen by
  // --data-dir. Created on first use; empty when it cannot be.
  static std::string ConfigPath();

  // Opens an address in the browser or store. Only http, https and market addresses are
  // accepted; the opener is started directly (no shell). Returns false when refused or failed.
  static bool OpenURL(const std::string& url);
  static bool IsOpenableURL(const std::string& url);
  // The opener program (default "xdg-open", also restored by an empty name); tests point it
  // at a recorder.
  static void SetUrlOpener(const std::string& program);

  static std::string ClipboardText();
  static void SetClipboardText(const std::string& text);
  // The front end installs the system clipboard; without one (or after empty functions) the
  // clipboard is in memory.
  static void SetClipboardBackend(std::function<std::string()> get,
                                  std::function<void(const std::string&)> set);

  static void Quit();
  static bool QuitRequested();
};

}  // namespace engine
