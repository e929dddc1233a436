// levelgen: writes, checks and reports the level files of assets/levels.
//   levelgen generate DIR [--seed N] [--jobs N]   write every file into DIR
//   levelgen check DIR [--seed N] [--jobs N]      regenerate in memory, compare with DIR byte for byte;
//                                                 and no level of DIR may repeat another
//   levelgen report DIR [--sheet FILE OUT.svg [--range FIRST COUNT]]
//                                                 per-set table; a picture sheet of one file
//   levelgen drawings OUT.svg                     every letter and picture the themed packs use
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Generator.h"
#include "Report.h"
#include "Shapes.h"

namespace fs = std::filesystem;
using namespace kavo;

namespace {

// Exit status 2 marks a wrong command line, apart from the 1 that check returns for differences.
int Usage() {
  std::fprintf(stderr,
               "usage: levelgen generate DIR [--seed N] [--jobs N]\n"
               "       levelgen check DIR [--seed N] [--jobs N]\n"
               "       levelgen report DIR [--sheet FILE OUT.svg [--range FIRST COUNT]]\n"
               "       levelgen drawings OUT.svg\n");
  return 2;
}

// Binary mode keeps line ends as they are, which the byte for byte comparison needs. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Grades are worked out afresh from each record. A file that does not parse gives an empty list
// after its errors are printed, and ReportTable then leaves that set out.
std::vector<levelgen::ReportLevel> ReadLevels(const fs::path& p) {
  std::vector<levelgen::ReportLevel> out;
  std::vector<std::string> errors;
  const auto set = level::ParseLevelSet(ReadFile(p), &errors);
  for (const auto& e : errors) std::fprintf(stderr, "%s: %s\n", p.string().c_str(), e.c_str());
  if (!set) return out;
  for (const auto& [number, record] : *set) out.push_back({number, record, levelgen::GradeLevel(record)});
  return out;
}

// Levels of DIR that are the same puzzle as an earlier one, one line each; returns their count.
int ReportRepeats(const fs::path& dir) {
  // The two lists grow in step, so an index that FindRepeats returns for a record also finds its
  // description.
  std::vector<std::string> where;
  std::vector<level::LevelRecord> records;
  for (const auto& plan : levelgen::AllSetPlans()) {
    const std::string name = levelgen::SetFileName(plan);
    const auto set = level::ParseLevelSet(ReadFile(dir / name));
    // A set that cannot be parsed is passed over without a message here; the others are still
    // compared.
    if (!set) continue;
    for (const auto& [number, record] : *set) {
      where.push_back(name + " level " + std::to_string(number));
      records.push_back(record);
    }
  }
  const auto repeats = levelgen::FindRepeats(records);
  for (const auto& [first, again] : repeats) {
    std::fprintf(stderr, "levelgen: %s repeats %s\n", where[again].c_str(), where[first].c_str());
  }
  return static_cast<int>(repeats.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  // For the drawings command this is the SVG file to write, not a folder.
  const fs::path dir = argv[2];
  std::uint64_t seed = levelgen::kDefaultSeed;
  // hardware_concurrency may return 0 when the number is unknown: 0 becomes 1 job, and 16 become
  // 4.
  int jobs = static_cast<int>(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  std::string sheetFile, sheetOut;
  std::size_t first = 0, count = 80;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    // An option without its values fails this kind of test and falls through to the usage text.
    if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--jobs" && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
    } else if (a == "--sheet" && i + 2 < argc) {
      sheetFile = argv[++i];
      sheetOut = argv[++i];
    } else if (a == "--range" && i + 2 < argc) {
      // The first value is a position counted from 0 in the file's list, not a level number.
      first = std::strtoul(argv[++i], nullptr, 10);
      count = std::strtoul(argv[++i], nullptr, 10);
    } else {
      return Usage();
    }
  }

  if (command == "drawings") {
    std::vector<levelgen::ReportLevel> shown;
    int n = 0;
    // One counter runs through both pools, so each drawing has its own number on the sheet.
    for (const auto* pool : {&levelgen::Glyphs(), &levelgen::Pictures()}) {
      for (const auto& d : *pool) {
        levelgen::ReportLevel l;
        l.number = ++n;
        for (const auto& row : d.rows) {
          // Target cells all become block A and so share one colour; stones stay, and the rest
          // turns into empty board.
          for (char ch : row) l.record.g += ch == 'X' ? 'A' : ch == '1' ? '1' : '0';
        }
        l.record.b = 1;
        shown.push_back(l);
      }
    }
    std::ofstream(dir) << levelgen::PictureSheet("drawings", shown);
    return 0;
  }

  if (command == "generate" || command == "check") {
    const auto start = std::chrono::steady_clock::now();
    // Everything is generated and encoded in memory before the first file is written or compared.
    const auto files = levelgen::EncodeFiles(levelgen::GenerateAll(seed, jobs));
    // Taken before the loop, so the time printed leaves out file access.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int differing = 0;
    for (const auto& [name, text] : files) {
      if (command == "generate") {
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << text;
      } else if (!fs::exists(dir / name) || ReadFile(dir / name) != text) {
        std::fprintf(stderr, "levelgen: %s differs from what seed %llu generates\n", name.c_str(),
                     static_cast<unsigned long long>(seed));
        ++differing;
      }
    }
    std::printf("%s %zu files in %.2f s\n", command == "generate" ? "wrote" : "checked", files.size(), seconds);
    // Repeats add to the same count as differing files: 1 file and 2 repeats make 3, and the exit
    // status is 1. They are looked for in the files on disk, not in the levels just generated.
    if (command == "check") differing += ReportRepeats(dir);
    return differing == 0 ? 0 : 1;
  }
  if (command == "report") {
    std::vector<std::pair<std::string, std::vector<levelgen::ReportLevel>>> sets;
    for (const auto& plan : levelgen::AllSetPlans()) {
      const std::string name = levelgen::SetFileName(plan);
      sets.emplace_back(name + " " + plan.name, ReadLevels(dir / name));
    }
    std::fputs(levelgen::ReportTable(sets).c_str(), stdout);
    if (!sheetFile.empty()) {
      auto levels = ReadLevels(dir / sheetFile);
      // Keeps the range inside the list: with 100 levels, 90 and 80 give the last ten, while a
      // start of 200 gives an empty sheet.
      first = std::min(first, levels.size());
      levels = std::vector<levelgen::ReportLevel>(levels.begin() + static_cast<long>(first),
                                                  levels.begin() + static_cast<long>(std::min(levels.size(), first + count)));
      std::ofstream(sheetOut) << levelgen::PictureSheet(sheetFile, levels);
    }
    return 0;
  }
  // An unknown command gets here only after its options have been parsed.
  return Usage();
}
