#pragma once

#include <string>
#include <vector>

#include "Generator.h"

namespace kavo::levelgen {

// A pack of shipped levels as read back from its file, with their grades.
struct ReportLevel {
  int number = 0;
  level::LevelRecord record;
  Grade grade;
};

// One line per set: block counts, cells, solution counts and difficulty.
std::string ReportTable(const std::vector<std::pair<std::string, std::vector<ReportLevel>>>& sets);

// A picture sheet of a set's levels: targets coloured by the solution, stones grey, decoys below.
std::string PictureSheet(const std::string& title, const std::vector<ReportLevel>& levels);

}  // namespace kavo::levelgen
