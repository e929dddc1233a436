#pragma once
// Labels are laid out left to right, so text of a right-to-left script has to be put in display
// order (and Arabic letters joined) before it is drawn. The engine has no shaper of its own:
// the program installs the one it has, and any floor above the engine reaches it here. Without
// one installed, text is left as it is.
#include <string>
#include <string_view>

#include "engine/ProcessState.h"

namespace engine {

class RightToLeft {
 public:
  // Shapes each line of the text as a right-to-left paragraph.
  using Shaper = std::string (*)(std::string_view utf8);

  static void Install(Shaper shaper);
  static bool Installed();
  static std::string Shape(std::string_view utf8);
  // True when the text holds a letter of a right-to-left script (Arabic, Hebrew, Syriac, Thaana).
  static bool Contains(std::string_view utf8);

  static void Reset() { Install(nullptr); }
  static inline const bool registered_ = ProcessState::Register("RightToLeft", &Reset);
};

}  // namespace engine
