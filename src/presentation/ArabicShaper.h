#pragma once
// Prepares right-to-left text for labels that lay glyphs out left to right: Arabic letters
// become their joined presentation forms and each line is put in display order.
#include <string>
#include <string_view>

namespace kavo {

class ArabicShaper {
 public:
  // Shapes each line of `utf8` as a right-to-left paragraph. Diacritic marks are kept and
  // placed after their letter; digits stay Western and keep their own order; brackets are
  // mirrored; the lam-alef pairs become their ligatures. Malformed UTF-8 reads as U+FFFD.
  static std::string Shape(std::string_view utf8);
};

}  // namespace kavo
