#pragma once
// A clean world for each test: a freshly started process (no objects, no routines, time and
// input from zero, every process-wide record at its initial values).
#include <gtest/gtest.h>

#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWorld(); }
  void TearDown() override { ResetWorld(); }
  static void ResetWorld() { engine::ProcessState::ResetAll(); }
  static void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(dt);
  }
};
