/*
 * Turns graded levels into two texts for people to look at: a fixed-width table with a line for
 * each set that has levels, and an SVG sheet that draws each level as a small board of hexagons.
 * Both read a record's grid as rows of nine characters, where the first six rows (54 characters)
 * are the board and later rows hold the decoys. The two are independent, keep nothing between
 * calls and open no files: the caller gets a string and decides where it goes.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/BoardLayout.h"

namespace kavo::levelgen {

std::string ReportTable(const std::vector<std::pair<std::string, std::vector<ReportLevel>>>& sets) {
  std::string out =
      "file and pack                     levels  b+e    e(max) stones  cells(min-avg-max)  unique  sol>1  capped  "
      "nodes(avg/max)    difficulty(first..last avg)\n";
  char line[512];
  for (const auto& [name, levels] : sets) {
    // An empty set would divide by zero below and leave front() and back() without an element.
    if (levels.empty()) continue;
    int loB = 99, hiB = 0, maxE = 0, stones = 0, loC = 99, hiC = 0, unique = 0, multi = 0, capped = 0;
    double sumC = 0, sumD = 0, sumN = 0;
    std::uint64_t maxN = 0;
    for (const auto& l : levels) {
      const int t = l.record.b + l.record.e;
      loB = std::min(loB, t);
      hiB = std::max(hiB, t);
      maxE = std::max(maxE, l.record.e);
      // Counts levels that have a stone, not the stones themselves. The 54-character limit, here
      // and for the cells, leaves the decoy rows out, so the grid must hold at least that many
      // characters.
      stones += l.record.g.substr(0, 54).find('1') != std::string::npos ? 1 : 0;
      const int cells = static_cast<int>(std::count_if(l.record.g.begin(), l.record.g.begin() + 54,
                                                       [](char c) { return c >= 'A' && c <= 'Z'; }));
      loC = std::min(loC, cells);
      hiC = std::max(hiC, cells);
      sumC += cells;
      // A level with 0 solutions lands in neither column, while one at the cap of 64 counts under
      // both "sol>1" and "capped".
      unique += l.grade.solutions == 1 ? 1 : 0;
      multi += l.grade.solutions > 1 ? 1 : 0;
      capped += l.grade.solutions >= kSolutionCap ? 1 : 0;
      sumD += l.grade.difficulty;
      sumN += static_cast<double>(l.grade.nodes);
      maxN = std::max(maxN, l.grade.nodes);
    }
    const double n = static_cast<double>(levels.size());
    std::snprintf(line, sizeof line, "%-33s %6zu  %2d-%-2d  %6d %6d  %4d-%4.1f-%-4d      %6d %6d %7d  %8.0f/%-8llu %5.1f..%-5.1f %5.1f\n",
                  name.c_str(), levels.size(), loB, hiB, maxE, stones, loC, sumC / n, hiC, unique, multi, capped,
                  sumN / n, static_cast<unsigned long long>(maxN), levels.front().grade.difficulty,
                  levels.back().grade.difficulty, sumD / n);
    out += line;
  }
  return out;
}

namespace {

const char* kColours[] = {"#e6194b", "#3cb44b", "#ffe119", "#4363d8", "#f58231", "#911eb4", "#42d4f4",
                          "#f032e6", "#bfef45", "#fabed4", "#469990", "#dcbeff", "#9a6324"};

// Corners at 0, 60, ... 300 degrees give a hexagon with flat top and bottom; size is its width
// from corner to corner, hence the half as radius.
void Hex(std::string& out, double cx, double cy, double size, const char* fill, const char* stroke) {
  char buf[256];
  std::string pts;
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3.0;
    std::snprintf(buf, sizeof buf, "%.2f,%.2f ", cx + size * 0.5 * std::cos(a), cy + size * 0.5 * std::sin(a));
    pts += buf;
  }
  std::snprintf(buf, sizeof buf, "<polygon points=\"%s\" fill=\"%s\" stroke=\"%s\" stroke-width=\"1\"/>\n", pts.c_str(), fill, stroke);
  out += buf;
}

}  // namespace

std::string PictureSheet(const std::string& title, const std::vector<ReportLevel>& levels) {
  const double s = 22;                       // cell width
  const double dx = s * level::kGoldNumb;    // column spacing
  // 0.866 is about half the square root of 3, the height of such a hexagon for a width of 1, so
  // cells of one column touch.
  const double dy = s * 0.866;               // row spacing
  std::size_t maxRows = 6;
  for (const auto& l : levels) maxRows = std::max(maxRows, l.record.g.size() / 9);
  // The tallest level sets the height for the whole sheet, which keeps the tiles in a regular
  // grid.
  const double cellW = 10 * dx + 10, cellH = (static_cast<double>(maxRows) + 1.6) * dy + 30;
  const int cols = 8;
  // Rounds up: 80 levels take 10 rows, 81 take 11, none take 0.
  const int rows = static_cast<int>((levels.size() + cols - 1) / cols);
  char buf[512];
  std::string out;
  std::snprintf(buf, sizeof buf,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" font-family=\"sans-serif\">\n"
                "<rect width=\"100%%\" height=\"100%%\" fill=\"#1d2230\"/>\n"
                "<text x=\"10\" y=\"24\" font-size=\"20\" fill=\"white\">%s</text>\n",
                cols * cellW + 20, rows * cellH + 40, title.c_str());
  out += buf;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const auto& l = levels[i];
    const double ox = 10 + static_cast<double>(i % cols) * cellW, oy = 40 + static_cast<double>(i / cols) * cellH;
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" fill=\"#c8cde0\">%d  b%d e%d  sol %d%s  d %.1f</text>\n",
                  ox, oy + 10, l.number, l.record.b, l.record.e, l.grade.solutions,
                  l.grade.solutions >= kSolutionCap ? "+" : "", l.grade.difficulty);
    out += buf;
    const auto& g = l.record.g;
    const int gridRows = static_cast<int>(g.size() / 9);
    for (int y = 0; y < gridRows; ++y) {
      for (int x = 0; x < 9; ++x) {
        const char ch = g[static_cast<std::size_t>(y * 9 + x)];
        const double cx = ox + dx * (x + 0.7);
        // Odd columns sit half a row lower, which makes neighbouring columns interlock.
        double cy = oy + 24 + dy * (y + ((x & 1) ? 0.5 : 0.0));
        if (y >= 6) cy += dy * 0.6;  // decoys drawn a little apart, smaller rows below
        // Empty cells are drawn for the board only, so decoys stand free without a background
        // grid.
        if (y < 6 && ch == '0') {
          Hex(out, cx, cy, s * 0.98, "#262c3d", "#2e3548");
        } else if (ch == '1') {
          Hex(out, cx, cy, s * 0.98, "#7b7f8c", "#555a66");
        } else if (ch >= 'A' && ch <= 'Z') {
          // Colours repeat after 13 letters: N gets the colour of A.
          Hex(out, cx, cy, s * 0.98, kColours[(ch - 'A') % 13], y >= 6 ? "#ffffff" : "#1d2230");
        }
      }
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace kavo::levelgen
