#pragma once
// The window rule of the desktop front end, as plain functions of sizes so it is tested without
// a display: how big the window opens for the logical screen the layout uses, at how many
// pixels that screen is drawn on a HiDPI display, and whether the place a window had last time
// can be given back. Also the small file that remembers that place between runs.
#include <optional>
#include <string>

namespace engine::sdl {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Box&) const = default;
};

// Height kept free for the title bar and frame the window manager adds, which the display's
// usable area does not count.
inline constexpr int kFrameAllowance = 48;

// The largest a window side or a corner's distance from the origin can be in a saved record;
// beyond them the record is damaged. Windows are at most 16384 pixels a side.
inline constexpr int kLargestSide = 16384;
inline constexpr int kFarthestCorner = 1 << 20;

// The window size for a logical screen on a display whose usable area is `usable` (both in the
// display's units): the largest size of the same shape, in whole pixels, that fits with the
// frame allowance, larger or smaller than the logical size. Never empty.
Size FitWindow(Size logical, Size usable);

// The pixel size the screen is drawn at, for a window of `window` units whose drawable area is
// `drawable` pixels: the logical size, unless the window shows more pixels than the logical
// screen has (a larger window, or a HiDPI display); then as many as the window shows, in the
// logical shape, so that art is rasterised for the pixels that show it.
Size DrawnScreen(Size logical, Size window, Size drawable);

// Where the window was last time and for which logical screen.
struct SavedWindow {
  Size logical;
  Box window;  // the frame's top-left corner and the inside's size, in display units
  bool fullscreen = false;
  bool operator==(const SavedWindow&) const = default;
};

// Whether the box lies wholly on the usable area.
bool LiesOn(const Box& box, const Box& usable);
// The box a saved window opens at on a display whose usable area is `usable`: the saved one
// when it was made for this logical screen and still lies wholly on the usable area; nothing
// otherwise.
std::optional<Box> RestoredBox(const SavedWindow& saved, Size logical, Box usable);
// A remembered box brought onto a display that it no longer fits on: shrunk in its own shape
// to fit under the frame allowance when too large, then moved onto the usable area.
Box FittedBox(const Box& box, Box usable);

// The file's text and back; a text that is not a sound record (a number out of its range
// included) reads as nothing.
std::string SavedWindowText(const SavedWindow& saved);
std::optional<SavedWindow> ParseSavedWindow(const std::string& text);
// Reads or writes the file; writing goes through a temporary file and a rename so a crash
// never leaves half a record. A damaged file is moved aside to "<file>.damaged". Failures are
// logged and otherwise ignored.
std::optional<SavedWindow> LoadSavedWindow(const std::string& path);
bool StoreSavedWindow(const std::string& path, const SavedWindow& saved);

}  // namespace engine::sdl
