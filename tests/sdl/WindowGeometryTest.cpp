// The window rule: the window a logical screen opens in on a display, the pixels it is drawn at
// on a HiDPI display, and when the place saved last time is given back.
#include "engine/sdl/WindowGeometry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace {

using engine::sdl::Box;
using engine::sdl::Size;
using engine::sdl::SavedWindow;

std::string Show(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

TEST(WindowFit, TheWindowFitsTheDisplayInTheScreensShape) {
  struct Case {
    Size logical, usable, expected;
  };
  const Case cases[] = {
      // The default screen on a display with room to spare: as large as the height allows.
      {{450, 975}, {1920, 1080}, {476, 1032}},
      {{450, 975}, {1920, 1200}, {531, 1152}},
      // A portrait display: nearly its whole height, not half of it.
      {{450, 975}, {1080, 1920}, {864, 1872}},
      {{450, 975}, {1080, 1872}, {841, 1824}},  // with a panel the display reports
      // A laptop display: scaled down to the height left under the title bar.
      {{450, 975}, {1366, 768}, {332, 720}},
      {{450, 975}, {1366, 741}, {319, 693}},  // with a panel the display reports
      // A phone's screen on the same display: the same window, the layout at phone size.
      {{1080, 2340}, {1366, 768}, {332, 720}},
      {{1080, 2340}, {3840, 2160}, {974, 2112}},
      // Wider than the display: the width decides.
      {{2000, 600}, {1366, 768}, {1366, 409}},
      // Just fitting, and one pixel too tall.
      {{450, 975}, {450, 975 + 48}, {450, 975}},
      {{450, 975}, {450, 975 + 47}, {449, 974}},
      // A tiny display keeps at least half its height for the window.
      {{450, 975}, {320, 80}, {18, 40}},
      // Nothing known of the display: the logical size.
      {{450, 975}, {0, 0}, {450, 975}},
  };
  for (const Case& c : cases) {
    const Size got = engine::sdl::FitWindow(c.logical, c.usable);
    EXPECT_EQ(got, c.expected) << Show(c.logical) << " on " << Show(c.usable) << " gave " << Show(got);
    if (c.usable.width > 0) {
      EXPECT_LE(got.width, c.usable.width);
      EXPECT_LE(got.height, std::max(c.usable.height - engine::sdl::kFrameAllowance, c.usable.height / 2));
    }
    // The shape holds to within a pixel of one side or the other.
    EXPECT_LT(std::abs(got.width * c.logical.height - got.height * c.logical.width),
              std::max(c.logical.width, c.logical.height))
        << Show(c.logical) << " on " << Show(c.usable);
  }
}

TEST(WindowFit, AHiDpiDisplayDrawsTheScreenAtItsOwnPixels) {
  struct Case {
    Size logical, window, drawable, expected;
  };
  const Case cases[] = {
      // One pixel a unit: the logical screen in a window its size or smaller.
      {{450, 975}, {450, 975}, {450, 975}, {450, 975}},
      {{450, 975}, {332, 720}, {332, 720}, {450, 975}},
      {{1080, 2340}, {332, 720}, {332, 720}, {1080, 2340}},
      // A window larger than the logical screen draws at the pixels it shows, not magnified.
      {{450, 975}, {864, 1872}, {864, 1872}, {864, 1872}},
      // Two pixels a unit: twice the pixels, the same shape.
      {{450, 975}, {450, 975}, {900, 1950}, {900, 1950}},
      {{450, 975}, {332, 720}, {664, 1440}, {664, 1439}},
      // The window already shows fewer pixels than the logical screen has: no more are made.
      {{1080, 2340}, {332, 720}, {664, 1440}, {1080, 2340}},
      // A window of another shape draws what fits inside it.
      {{450, 975}, {800, 600}, {1600, 1200}, {554, 1200}},
      // Unknown sizes change nothing.
      {{450, 975}, {0, 0}, {900, 1950}, {450, 975}},
  };
  for (const Case& c : cases) {
    const Size got = engine::sdl::DrawnScreen(c.logical, c.window, c.drawable);
    EXPECT_EQ(got, c.expected) << Show(c.logical) << " in " << Show(c.window) << " of " << Show(c.drawable)
                               << " pixels gave " << Show(got);
  }
}

TEST(WindowPlace, ASavedPlaceComesBackOnlyForTheSameScreenAndOnTheDisplay) {
  const Box display{0, 0, 1366, 768};
  const SavedWindow saved{{450, 975}, {100, 40, 400, 700}, false};
  struct Case {
    SavedWindow saved;
    Size logical;
    bool restored;
  };
  const Case cases[] = {
      {saved, {450, 975}, true},
      {saved, {1080, 2340}, false},                             // saved for another screen
      {{{450, 975}, {1200, 40, 400, 700}, false}, {450, 975}, false},  // half off the display
      {{{450, 975}, {-50, 40, 400, 700}, false}, {450, 975}, false},
      {{{450, 975}, {0, 0, 1366, 768}, true}, {450, 975}, true},  // the whole display
      {{{450, 975}, {0, 0, 0, 700}, false}, {450, 975}, false},
      // Numbers whose sums pass an int's end: not on the display, however they wrap.
      {{{450, 975}, {2147483000, 40, 2000, 700}, false}, {450, 975}, false},
      {{{450, 975}, {100, 2147483000, 400, 1000000}, false}, {450, 975}, false},
      {{{450, 975}, {-2147483000, -2147483000, 2147483000, 2147483000}, false}, {450, 975}, false},
  };
  for (const Case& c : cases) {
    const auto box = engine::sdl::RestoredBox(c.saved, c.logical, display);
    EXPECT_EQ(box.has_value(), c.restored) << c.saved.window.x << "," << c.saved.window.y;
    if (box) {
      EXPECT_EQ(*box, c.saved.window);
    }
  }
  // On a second display to the right.
  EXPECT_TRUE(engine::sdl::RestoredBox({{450, 975}, {1500, 40, 400, 700}, false}, {450, 975}, {1366, 0, 1920, 1080}));
}

// A remembered size no longer on the display (a smaller display, a display gone) is kept as
// far as it fits: shrunk in its shape under the frame allowance, and moved onto the display.
TEST(WindowPlace, ARememberedBoxIsFittedToTheDisplay) {
  const Box display{0, 0, 1366, 768};
  struct Case {
    Box saved, expected;
  };
  const Case cases[] = {
      {{100, 40, 400, 700}, {100, 40, 400, 700}},     // already on it
      {{1200, 40, 300, 650}, {1066, 40, 300, 650}},   // half off the right
      {{-50, -20, 300, 650}, {0, 0, 300, 650}},       // off the top left
      {{0, 0, 864, 1872}, {0, 0, 332, 720}},          // from a taller display
      {{3000, 5000, 400, 700}, {966, 68, 400, 700}},  // on a display that is gone
  };
  for (const Case& c : cases) {
    const Box got = engine::sdl::FittedBox(c.saved, display);
    EXPECT_EQ(got, c.expected) << c.saved.x << "," << c.saved.y << " " << c.saved.width << "x" << c.saved.height
                               << " gave " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    EXPECT_TRUE(engine::sdl::LiesOn(got, display));
  }
}

TEST(WindowPlace, TheFileReadsBackAndADamagedOneReadsAsNothing) {
  const SavedWindow saved{{450, 975}, {517, 24, 332, 720}, true};
  EXPECT_EQ(engine::sdl::ParseSavedWindow(engine::sdl::SavedWindowText(saved)), saved);
  const char* damaged[] = {
      "",
      "{",
      "[]",
      R"({"logical":[450,975],"window":[1,2,3],"fullscreen":false})",
      R"({"logical":[450,975],"window":[1,2,3,"4"],"fullscreen":false})",
      R"({"logical":[450,975],"window":[1,2,3,4]})",
      R"({"logical":[0,975],"window":[1,2,3,4],"fullscreen":false})",
      R"({"logical":[450,975],"window":[1,2,-3,4],"fullscreen":false})",
      // Numbers past what a window can be, or past an int.
      R"({"logical":[450,975],"window":[2147483647,2,332,720],"fullscreen":false})",
      R"({"logical":[450,975],"window":[1,2,99999,720],"fullscreen":false})",
      R"({"logical":[450,975],"window":[1,2,332,4294967296],"fullscreen":false})",
      R"({"logical":[450,975],"window":[1,2,332.5,720],"fullscreen":false})",
      R"({"logical":[99999,975],"window":[1,2,332,720],"fullscreen":false})",
      R"({"logical":[450,975],"window":[-9999999,2,332,720],"fullscreen":false})",
  };
  for (const char* text : damaged) EXPECT_FALSE(engine::sdl::ParseSavedWindow(text)) << text;

  const auto dir = std::filesystem::temp_directory_path() / ("kavo-window-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "window.json").string();
  EXPECT_FALSE(engine::sdl::LoadSavedWindow(file));  // the first run
  ASSERT_TRUE(engine::sdl::StoreSavedWindow(file, saved));
  EXPECT_EQ(engine::sdl::LoadSavedWindow(file), saved);
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp-" + std::to_string(::getpid())));
  // A damaged file is set aside: the next start opens fitted without tripping on it again,
  // and the damaged text is kept for a look.
  std::ofstream(file) << "{\"logical\":";
  engine::LogCapture log;
  EXPECT_FALSE(engine::sdl::LoadSavedWindow(file));
  EXPECT_TRUE(log.Contains("damaged"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
  engine::LogCapture again;
  EXPECT_FALSE(engine::sdl::LoadSavedWindow(file));
  EXPECT_FALSE(again.Contains("damaged"));
  std::filesystem::remove_all(dir);
}

}  // namespace
