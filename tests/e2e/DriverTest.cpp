/*
 * Runs the game as a child process and checks its driver protocol, in which each JSON command sent
 * gets one JSON answer. The tests move the game on by stepping a number of frames, 1/60 s each, so
 * what they expect is tied to frame counts. One follows the splash from its first frames to the
 * main menu, one sends commands that must be refused without ending the game, and one ends the
 * session without a quit. Exit status 0 is expected each time.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "GameProcess.h"

using nlohmann::json;

namespace {

// Distinct colours in a PNG, sampled on a grid: a blank or single-colour frame has 1.
std::size_t ColourVariety(const std::string& file, int& w, int& h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  // An unreadable file gives 0 colours, which fails the caller's limit, and leaves w and h
  // untouched, so the caller sets them to 0 beforehand.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return 0;
  w = cairo_image_surface_get_width(s);
  h = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::set<std::uint32_t> colours;
  // Every seventh pixel both ways is enough to tell a drawn frame from a blank one: 450x975 gives
  // 65 * 140 = 9100 samples in place of 438750.
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 7) colours.insert(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
  cairo_surface_destroy(s);
  return colours.size();
}

TEST(DriverEndToEnd, FindsReadsTapsAndScreenshotsTheSplash) {
  GameProcess game;
  json r = game.Send({{"cmd", "step"}, {"frames", 3}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r;
  EXPECT_EQ(r["frame"], 3);
  EXPECT_EQ(r["scene"], "Init");
  EXPECT_NEAR(r["time"].get<double>(), 3.0 / 60, 1e-6);

  r = game.Send({{"cmd", "find"}, {"path", "Canvas/Spinner"}});
  ASSERT_TRUE(r["found"].get<bool>()) << r;
  EXPECT_TRUE(r["active"].get<bool>());
  // The rect is x, y, width and height. The x checks ask that the window's middle, 225, lies
  // between the left and right edges; the y check asks for a top edge below 682.5.
  const auto rect = r["rect"];
  EXPECT_GT(rect[2].get<double>(), 20);
  EXPECT_LT(rect[0].get<double>(), 225);  // centred on the 450 px wide window
  EXPECT_GT(rect[0].get<double>() + rect[2].get<double>(), 225);
  EXPECT_GT(rect[1].get<double>(), 975 * 0.7);  // low on the screen, under the logo

  EXPECT_EQ(game.Send({{"cmd", "get"}, {"path", "Canvas/Title"}, {"what", "text"}})["value"], "Kavo Puzzle");
  EXPECT_EQ(game.Send({{"cmd", "get"}, {"path", "Init"}, {"what", "Init.wentOn"}})["value"], false);
  // The splash takes no touches: a tap anywhere leaves it as it is.
  r = game.Send({{"cmd", "tap"}, {"path", "Canvas/Title"}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r;
  EXPECT_EQ(r["scene"], "Init");
  // The lit dot of the progress ring moves on.
  const json before = game.Send({{"cmd", "get"}, {"path", "Canvas/Spinner/#0"}, {"what", "alpha"}})["value"];
  // A third of a second. Only a difference is asked for, so a ring whose dot came back to the same
  // alpha after exactly 20 frames would fail here.
  game.Send({{"cmd", "step"}, {"frames", 20}});
  EXPECT_NE(game.Send({{"cmd", "get"}, {"path", "Canvas/Spinner/#0"}, {"what", "alpha"}})["value"], before);

  const std::string shot = TempDir("shot") + "/frame.png";
  r = game.Send({{"cmd", "screenshot"}, {"file", shot}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r;
  int w = 0, h = 0;
  EXPECT_GT(ColourVariety(shot, w, h), 50u);
  EXPECT_EQ(w, 450);
  EXPECT_EQ(h, 975);
  std::filesystem::remove_all(std::filesystem::path(shot).parent_path());

  // Once the services are up the main menu opens.
  EXPECT_EQ(game.Send({{"cmd", "step"}, {"frames", 120}})["scene"], "MainMenu");

  EXPECT_TRUE(game.Send({{"cmd", "quit"}})["ok"].get<bool>());
  EXPECT_EQ(game.Wait(), 0);
}

TEST(DriverEndToEnd, BadCommandsAreAnsweredNotFatal) {
  GameProcess game({"--size", "400x800"});
  // Sent as raw text, because Send takes a JSON value and could not produce a malformed line.
  json r = game.SendRaw("this is not json");
  EXPECT_FALSE(r["ok"].get<bool>());
  r = game.Send({{"cmd", "fly"}});
  EXPECT_FALSE(r["ok"].get<bool>());
  EXPECT_NE(r["error"].get<std::string>().find("fly"), std::string::npos);
  r = game.Send({{"cmd", "get"}, {"path", "Canvas/Nothing"}, {"what", "text"}});
  EXPECT_FALSE(r["ok"].get<bool>());
  // Unlike get, find treats a missing object as a valid answer: ok is true and found is false.
  // That lets tests poll for objects that have yet to appear.
  r = game.Send({{"cmd", "find"}, {"path", "Canvas/Nothing"}});
  EXPECT_TRUE(r["ok"].get<bool>());
  EXPECT_FALSE(r["found"].get<bool>());
  r = game.Send({{"cmd", "load"}, {"scene", "Nowhere"}});
  EXPECT_FALSE(r["ok"].get<bool>());
  r = game.Send({{"cmd", "state"}, {"name", "nothing"}});
  EXPECT_FALSE(r["ok"].get<bool>());
  // Still alive and well.
  r = game.Send({{"cmd", "find"}, {"path", "Canvas/Spinner"}});
  EXPECT_TRUE(r["found"].get<bool>());
  // The spinner's centre must be at 200, half of the 400 given by --size, within one pixel.
  EXPECT_NEAR(r["rect"][0].get<double>() + r["rect"][2].get<double>() / 2, 200, 1);
  game.Send({{"cmd", "step"}, {"frames", 1}});
  r = game.Send({{"cmd", "log"}, {"since", 0}});
  ASSERT_TRUE(r["ok"].get<bool>());
  bool ready = false;
  for (const auto& line : r["lines"]) ready = ready || line == "Starting VorneSdk initialization";
  EXPECT_TRUE(ready) << r;
  // The position to read on from. No frame is stepped in between, so reading from there must give
  // no lines.
  const int next = r["next"].get<int>();
  EXPECT_EQ(game.Send({{"cmd", "log"}, {"since", next}})["lines"].size(), 0u);
  r = game.Send({{"cmd", "prefs"}});
  EXPECT_TRUE(r["prefs"].is_object());
  EXPECT_TRUE(game.Send({{"cmd", "quit"}})["ok"].get<bool>());
  EXPECT_EQ(game.Wait(), 0);
}

// No quit is sent: the game has to take the end of its input as the end of the session. The one
// step before it makes sure that the game is already running and answering.
TEST(DriverEndToEnd, EndOfInputQuitsCleanly) {
  GameProcess game;
  game.Send({{"cmd", "step"}, {"frames", 1}});
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
