#pragma once
// The menu scenes built in-process on a clean world: a fresh process, an empty preferences
// store in a scratch file, the shipped assets, and a finger that presses and drags by the same
// pointer events the front end queues. "Board" is a stand-in scene, so leaving for it shows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a scene by name on a screen of that size and runs its first frame.
  void Open(const std::string& scene, int width = 450, int height = 975);
  static void Frames(int n);
  // Frames until the scene named `scene` is active; false after `frames`.
  static bool FramesUntilScene(const std::string& scene, int frames = 300);
  static engine::GameObject* Find(const std::string& path);
  template <class T>
  static T* Manager(const std::string& path) {
    engine::GameObject* g = Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }

  // Window pixels (origin top-left) of an element's centre.
  static engine::Vector2 ScreenCentre(engine::GameObject* g);
  // A press and release at the element's centre, and a frame after.
  static void Tap(engine::GameObject* g);
  // A drag in window pixels over `frames` frames of moves, released at the end.
  static void Drag(engine::Vector2 from, engine::Vector2 to, int frames, bool release = true);
  static void Release(engine::Vector2 at);

  // The progress a player has: stored as the game stores it, loaded as the main menu would.
  static void StoreProgress(const std::string& jsonSave, const std::string& jsonHistory = "");

  std::string prefsPath_;
};

// A table case's description as a test name, so ctest lists "RoomOffAndOnAgain" rather than
// the case's bytes: words capitalised and run together, everything else dropped.
std::string CaseName(std::string_view what);
