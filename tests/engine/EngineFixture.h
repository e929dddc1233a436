#pragma once
// A clean world for each test: no objects, no routines, time and input from zero.
#include <gtest/gtest.h>

#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWorld(); }
  void TearDown() override { ResetWorld(); }
  static void ResetWorld() {
    engine::Runtime::Get().Shutdown();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::EventSystem::Reset();
    engine::Screen::SetSize(450, 975);
    engine::Screen::ClearSafeArea();
  }
  static void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(dt);
  }
};
