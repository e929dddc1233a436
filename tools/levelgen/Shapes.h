#pragma once

#include <string>
#include <vector>

namespace kavo::levelgen {

// A drawn target: six rows of nine characters, 'X' a target cell, '1' a stone, '.' nothing.
struct Drawing {
  std::string name;
  std::vector<std::string> rows;
};

const std::vector<Drawing>& Glyphs();    // letters, digits and signs
const std::vector<Drawing>& Pictures();  // small pictures

}  // namespace kavo::levelgen
