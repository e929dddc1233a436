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
      // The default screen where it fits: as it is.
      {{450, 975}, {1920, 1080}, {450, 975}},
      {{450, 975}, {1920, 1200}, {450, 975}},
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
    EXPECT_LE(got.width, c.logical.width);
    EXPECT_LE(got.height, c.logical.height);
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
      // One pixel a unit: the logical screen, whatever the window.
      {{450, 975}, {450, 975}, {450, 975}, {450, 975}},
      {{450, 975}, {332, 720}, {332, 720}, {450, 975}},
      {{1080, 2340}, {332, 720}, {332, 720}, {1080, 2340}},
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
  };
  for (const char* text : damaged) EXPECT_FALSE(engine::sdl::ParseSavedWindow(text)) << text;

  const auto dir = std::filesystem::temp_directory_path() / ("kavo-window-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "window.json").string();
  EXPECT_FALSE(engine::sdl::LoadSavedWindow(file));  // the first run
  ASSERT_TRUE(engine::sdl::StoreSavedWindow(file, saved));
  EXPECT_EQ(engine::sdl::LoadSavedWindow(file), saved);
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  std::ofstream(file) << "{\"logical\":";
  engine::LogCapture log;
  EXPECT_FALSE(engine::sdl::LoadSavedWindow(file));
  EXPECT_TRUE(log.Contains("damaged"));
  std::filesystem::remove_all(dir);
}

}  // namespace
