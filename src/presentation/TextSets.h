#pragma once
// The text sets built into the program, one per language set, generated at build time from
// assets/texts (the slot list slots.txt, the sets in matching order languages.txt, the texts
// <Name>.json). Texts are stored as written (Arabic unshaped).
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "presentation/TextSlots.h"

namespace kavo {

// Position of a slot in table order, by its name ("level", "stageName[8]"); kTextSlotCount
// for a name that is no slot.
constexpr std::size_t TextSlotIndex(std::string_view name) {
  for (std::size_t i = 0; i < kTextSlotCount; ++i)
    if (kTextSlotNames[i] == name) return i;
  return kTextSlotCount;
}

struct TextSet {
  std::string_view name;
  std::array<std::string_view, kTextSlotCount> texts;  // in the order of kTextSlotNames
  // Pack names and subtitles from position stageOldFirst on, used instead of the main ones
  // while the older pack order is in force; empty for sets without that variant.
  int stageOldFirst = 0;
  std::span<const std::string_view> stageNameOld{};
  std::span<const std::string_view> stageDifficultyOld{};

  // The text of a slot by its name; empty for a name that is no slot.
  constexpr std::string_view Text(std::string_view slot) const {
    const std::size_t i = TextSlotIndex(slot);
    return i < kTextSlotCount ? texts[i] : std::string_view{};
  }
};

// Every set, in the order the language names are matched.
std::span<const TextSet> TextSets();

}  // namespace kavo
