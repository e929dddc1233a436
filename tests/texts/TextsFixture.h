#pragma once
// A clean language state and preferences store for each test; optionally the real fonts of
// the SDL front end (drawn into memory, no window), shared by the tests of a suite because
// resolving the font chains walks fontconfig's whole font list.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Fonts.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/sdl/FontLibrary.h"
#include "presentation/StaticLanguage.h"

class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    engine::ProcessState::ResetAll();
    engine::PlayerPrefs::DeleteAll();
  }
};

class RealFontsTest : public TextsTest {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(SDL_GetError());
    fonts_ = new engine::sdl::FontLibrary(renderer_);
    engine::SetFontMetrics(fonts_);
  }
  static void TearDownTestSuite() {
    engine::SetFontMetrics(nullptr);
    delete fonts_;
    fonts_ = nullptr;
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static engine::sdl::FontLibrary& Fonts() { return *fonts_; }

 private:
  static inline SDL_Surface* surface_ = nullptr;
  static inline SDL_Renderer* renderer_ = nullptr;
  static inline engine::sdl::FontLibrary* fonts_ = nullptr;
};
