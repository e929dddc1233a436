#pragma once
// A player on the headless binary's menus: waits for screens, taps what is on them, swipes
// their pages and solves a level by dragging its blocks, with the driver's taps and drags
// only; what it reads (names, texts, states) is only looked at, never changed.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"

struct ScreenPoint {
  double x = 0, y = 0;
};

class MenuPlayer {
 public:
  explicit MenuPlayer(std::vector<std::string> args) : game_(std::move(args)) {}

  nlohmann::json Send(const nlohmann::json& c) { return game_.Send(c); }
  nlohmann::json Step(int frames) { return Send({{"cmd", "step"}, {"frames", frames}}); }
  // Steps until the scene is `scene` and has finished opening (0.8 s); false after `frames`.
  bool WaitForScene(const std::string& scene, int frames = 600);
  // Steps until the board plays the level numbered `level` ("01") and takes touches.
  bool WaitForBoard(const std::string& level, int frames = 600);
  // Steps until what `path` shows is drawn at `scale`; false after `frames`.
  bool WaitForScale(const std::string& path, double scale, int frames = 300);
  nlohmann::json Get(const std::string& path, const std::string& what);
  bool Found(const std::string& path);
  bool Active(const std::string& path);
  nlohmann::json State(const std::string& record, const std::string& field);
  nlohmann::json Pref(const std::string& key);
  ScreenPoint Centre(const std::string& path);

  // A tap at the centre of what `path` shows, then the frames for its reaction.
  void Tap(const std::string& path, int framesAfter = 2);
  // The first board of a fresh install offers the tutorial: waits for the offer and skips it.
  bool SkipFirstTutorialOffer();
  // A quick sideways flick across the screen's middle at height y: 0.1 s, 250 pixels.
  void Flick(double y, bool toTheLeft);

  // Drags every main block of the board's level onto its place; the level is then won.
  void SolveBoard();
  // Waits until the win screen shows its continue button.
  bool WaitForContinue(int frames = 600);

  void Screenshot(const std::string& name);
  const std::string& dataDir() const { return game_.dataDir(); }
  int Quit();

 private:
  GameProcess game_;
};
