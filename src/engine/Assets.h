#pragma once
// Where the game's authored files live (levels, art, config) and how to read them.
#include <optional>
#include <string>

namespace engine {

class Assets {
 public:
  // The assets folder: set by the command line, else $KAVO_ASSETS, else ./assets, else
  // ../share/kavo-puzzle from the program's own folder (an installed program), else the source
  // tree it was built from. The choice is logged once.
  static const std::string& Root();
  static void SetRoot(const std::string& dir);
  static std::string Path(const std::string& relative) { return Root() + "/" + relative; }
  static bool Exists(const std::string& relative);
  // The whole file, or nothing when it cannot be read (logged).
  static std::optional<std::string> ReadText(const std::string& relative);
};

}  // namespace engine
