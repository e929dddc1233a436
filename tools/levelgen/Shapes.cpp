/*
 * Holds the drawn targets as two fixed tables, one of characters and one of small pictures, with
 * each drawing written as rows of text that can be read in the source. The two functions work
 * alike: the first call builds the table and later calls hand out the same one. The drawings
 * command of levelgen walks the characters and then the pictures, joins the rows of each into one
 * grid and gives it to PictureSheet, so an edited drawing can be looked at there.
 */
#include "Shapes.h"

namespace kavo::levelgen {

// Not the whole alphabet: I, Q and the digit 1 have no drawing, so a lookup by name has to allow
// for a miss. Targets run from 15 cells for the exclamation mark to 36 for the equals sign, and
// none of these drawings has a stone. The blank rows inside those two signs split the target into
// separate parts.
const std::vector<Drawing>& Glyphs() {
  // The compiler checks neither the number of rows nor their length, so count both after an edit.
  // Rows are joined without separators: if the first had only 8 characters, each later cell would
  // slip back one place, and the grid of 53 characters would give the sheet 53 / 9 = 5 rows,
  // losing the last one.
  static const std::vector<Drawing> glyphs = {
      {"A", {"..XXXX...", ".XX..XX..", ".XX..XX..", ".XXXXXX..", ".XX..XX..", ".XX..XX.."}},
      {"B", {".XXXXX...", ".XX..XX..", ".XXXXX...", ".XX..XX..", ".XX..XX..", ".XXXXX..."}},
      {"C", {"..XXXXX..", ".XX......", ".XX......", ".XX......", ".XX......", "..XXXXX.."}},
      {"D", {".XXXX....", ".XX.XX...", ".XX..XX..", ".XX..XX..", ".XX.XX...", ".XXXX...."}},
      {"E", {".XXXXXX..", ".XX......", ".XXXXX...", ".XX......", ".XX......", ".XXXXXX.."}},
      {"F", {".XXXXXX..", ".XX......", ".XXXXX...", ".XX......", ".XX......", ".XX......"}},
      {"G", {"..XXXXX..", ".XX......", ".XX......", ".XX.XXX..", ".XX..XX..", "..XXXX..."}},
      {"H", {".XX..XX..", ".XX..XX..", ".XXXXXX..", ".XX..XX..", ".XX..XX..", ".XX..XX.."}},
      {"J", {"....XXX..", ".....XX..", ".....XX..", ".....XX..", ".XX..XX..", "..XXXX..."}},
      {"K", {".XX...XX.", ".XX..XX..", ".XXXXX...", ".XXXX....", ".XX.XX...", ".XX..XX.."}},
      {"L", {".XX......", ".XX......", ".XX......", ".XX......", ".XX......", ".XXXXXX.."}},
      {"M", {"XX....XX.", "XXX..XXX.", "XX.XX.XX.", "XX....XX.", "XX....XX.", "XX....XX."}},
      {"N", {".XX...XX.", ".XXX..XX.", ".XX.X.XX.", ".XX..XXX.", ".XX...XX.", ".XX...XX."}},
      {"O", {"..XXXX...", ".XX..XX..", ".XX..XX..", ".XX..XX..", ".XX..XX..", "..XXXX..."}},
      {"P", {".XXXXX...", ".XX..XX..", ".XX..XX..", ".XXXXX...", ".XX......", ".XX......"}},
      {"R", {".XXXXX...", ".XX..XX..", ".XXXXX...", ".XXXX....", ".XX.XX...", ".XX..XX.."}},
      {"S", {"..XXXXX..", ".XX......", "..XXXX...", ".....XX..", ".....XX..", ".XXXXX..."}},
      {"T", {"XXXXXXXX.", "...XX....", "...XX....", "...XX....", "...XX....", "...XX...."}},
      {"U", {".XX..XX..", ".XX..XX..", ".XX..XX..", ".XX..XX..", ".XX..XX..", "..XXXX..."}},
      {"V", {"XX....XX.", "XX....XX.", ".XX..XX..", ".XX..XX..", "..XXXX...", "...XX...."}},
      {"W", {"XX....XX.", "XX....XX.", "XX....XX.", "XX.XX.XX.", "XXX..XXX.", "XX....XX."}},
      {"X", {"XX...XX..", ".XX.XX...", "..XXX....", "..XXX....", ".XX.XX...", "XX...XX.."}},
      {"Y", {"XX....XX.", ".XX..XX..", "..XXXX...", "...XX....", "...XX....", "...XX...."}},
      {"Z", {".XXXXXX..", ".....XX..", "....XX...", "...XX....", "..XX.....", ".XXXXXX.."}},
      {"0", {"..XXXX...", ".XX..XX..", ".XX.XXX..", ".XXX.XX..", ".XX..XX..", "..XXXX..."}},
      {"2", {"..XXXX...", ".XX..XX..", ".....XX..", "...XXX...", "..XX.....", ".XXXXXX.."}},
      {"3", {".XXXXX...", ".....XX..", "...XXX...", ".....XX..", ".....XX..", ".XXXXX..."}},
      {"4", {"....XXX..", "...XXXX..", "..XX.XX..", ".XXXXXXX.", ".....XX..", ".....XX.."}},
      {"5", {".XXXXXX..", ".XX......", ".XXXXX...", ".....XX..", ".....XX..", ".XXXXX..."}},
      {"6", {"..XXXX...", ".XX......", ".XXXXX...", ".XX..XX..", ".XX..XX..", "..XXXX..."}},
      {"7", {".XXXXXX..", ".....XX..", "....XX...", "...XX....", "...XX....", "...XX...."}},
      {"8", {"..XXXX...", ".XX..XX..", "..XXXX...", ".XX..XX..", ".XX..XX..", "..XXXX..."}},
      {"9", {"..XXXX...", ".XX..XX..", ".XX..XX..", "..XXXXX..", ".....XX..", "..XXXX..."}},
      {"+", {"...XXX...", "...XXX...", "XXXXXXXXX", "XXXXXXXXX", "...XXX...", "...XXX..."}},
      {"=", {"XXXXXXXXX", "XXXXXXXXX", ".........", ".........", "XXXXXXXXX", "XXXXXXXXX"}},
      {"?", {"..XXXX...", ".XX..XX..", ".....XX..", "...XXX...", "...XX....", "...XX...."}},
      {"!", {"...XXX...", "...XXX...", "...XXX...", "...XXX...", ".........", "...XXX..."}},
      {"%", {"XX....XX.", "XX...XX..", "....XX...", "...XX....", "..XX...XX", ".XX....XX"}},
      {"#", {"..XX.XX..", "XXXXXXXXX", "..XX.XX..", "..XX.XX..", "XXXXXXXXX", "..XX.XX.."}},
      {"&", {"..XXX....", ".XX.XX...", "..XXX....", ".XXX.XX..", ".XX.XX...", "..XXX.XX."}},
      {"$", {"..XXXXX..", ".XX.X....", "..XXXX...", "....X.XX.", "....X.XX.", ".XXXXXX.."}},
  };
  // The reference, and pointers to single drawings, stay good while the program runs, because the
  // vector is const and its elements never move.
  return glyphs;
}

// The text shows straight rows, but on the sheet odd columns, counted from 0, sit half a row
// lower. Column 4 in row 1 therefore touches columns 3 and 5 in rows 0 and 1, while column 3 in
// row 1 touches columns 2 and 4 in rows 1 and 2. A picture mirrored about column 4 stays
// symmetric, since columns at equal distance from it are shifted alike.
const std::vector<Drawing>& Pictures() {
  // Half of these have stones, which are not target cells: the cat has 38 target cells and 2
  // stones for eyes. Targets run from 19 cells for the rocket to 40 for the cup. Low pictures such
  // as the key are filled up to six rows with blank ones.
  static const std::vector<Drawing> pictures = {
      {"heart", {".XX...XX.", "XXXX.XXXX", "XXXXXXXXX", ".XXXXXXX.", "..XXXXX..", "...XXX..."}},
      {"house", {"....X....", "...XXX...", "..XXXXX..", ".XXXXXXX.", ".XX1XXXX.", ".XX1XXXX."}},
      {"tree", {"...XXX...", "..XXXXX..", ".XXXXXXX.", "..XXXXX..", "....X....", "....X...."}},
      {"fish", {"..XXXX...", ".XXXXXX.X", "XX1XXXXXX", "XXXXXXXXX", ".XXXXXX.X", "..XXXX..."}},
      {"cup", {"XXXXXXX..", "XXXXXXXXX", "XXXXXXX.X", "XXXXXXXX.", ".XXXXX...", "..XXX...."}},
      {"boat", {"....X....", "...XX....", "..XXX....", "....X....", "XXXXXXXXX", ".XXXXXXX."}},
      {"star", {"....X....", "...XXX...", "XXXXXXXXX", ".XXXXXXX.", "..XXXXX..", ".XX...XX."}},
      {"crown", {"X...X...X", "XX.XXX.XX", "XXXXXXXXX", "XXX1X1XXX", "XXXXXXXXX", "........."}},
      {"mushroom", {"..XXXXX..", ".XX1XXXX.", "XXXXXX1XX", "...XXX...", "...XXX...", "..XXXXX.."}},
      {"cat", {"X.......X", "XX.....XX", "XXXXXXXXX", "XX1XXX1XX", "XXXXXXXXX", ".XXXXXXX."}},
      {"bell", {"....X....", "...XXX...", "..XXXXX..", "..XXXXX..", ".XXXXXXX.", "....X...."}},
      {"umbrella", {"..XXXXX..", ".XXXXXXX.", "XXXXXXXXX", "....X....", "....X....", "..XXX...."}},
      {"arrow", {"....X....", "...XXX...", "..XXXXX..", ".XXXXXXX.", "...XXX...", "...XXX..."}},
      {"rocket", {"....X....", "...XXX...", "...X1X...", "...XXX...", "..XXXXX..", ".XX.X.XX."}},
      {"butterfly", {"XX.....XX", "XXX...XXX", "XXXXXXXXX", ".XXXXXXX.", "XXX.X.XXX", "XX.....XX"}},
      {"flower", {"...XXX...", "..XX1XX..", "...XXX...", "....X..X.", ".X..XXXX.", "..XXX...."}},
      {"duck", {"..XX.....", ".X1XX....", "XXXX.....", "..XXXXXXX", "..XXXXXXX", "...XXXXX."}},
      {"key", {".XXX.....", "XX.XXXXXX", "XX.XXXXXX", ".XXX..X.X", ".........", "........."}},
      {"apple", {".....X...", "....X....", ".XXXXXXX.", "XXXXXXXXX", "XXXXXXXXX", ".XXX.XXX."}},
      {"diamond", {"..XXXXX..", ".XXXXXXX.", "XXXXXXXXX", ".XXXXXXX.", "..XXXXX..", "....X...."}},
      {"snail", {"...XXXX..", "..XX..XX.", "..XX1XXX.", "..XXXXX..", "XXXXXXXXX", "........."}},
      {"car", {".........", "..XXXX...", ".XX1X1X..", "XXXXXXXXX", "XXXXXXXXX", ".XX...XX."}},
      {"anchor", {"...XXX...", "...X1X...", "XXXXXXXXX", "....X....", "X...X...X", ".XXXXXXX."}},
      {"turtle", {"..XXXXX..", ".XXXXXXXX", "XXXXXXXX1", ".XXXXXXXX", "XX....XX.", "........."}},
  };
  // The drawings command numbers on from the 41 characters, so the heart is 42 and the turtle 65;
  // a picture put in between renumbers those after it.
  return pictures;
}

}  // namespace kavo::levelgen
