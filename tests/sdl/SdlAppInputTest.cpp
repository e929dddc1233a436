// What the front end hands the game from SDL's events: keys by the names the screens ask for
// (letters with Ctrl held named apart), and the click that focuses the window kept as a press.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/ProcessState.h"
#include "engine/sdl/SdlApp.h"

namespace {

class SdlAppInput : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::ResetAll();
    engine::Assets::SetRoot(KAVO_ASSET_DIR);
    engine::sdl::AppOptions options;
    options.headless = true;
    ASSERT_TRUE(app_.Init(options));
  }
  void TearDown() override {
    app_.Shutdown();
    engine::ProcessState::ResetAll();
  }
  static void PushKey(SDL_Keycode key, Uint16 mod) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = key;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
  }
  engine::sdl::SdlApp app_;
};

TEST_F(SdlAppInput, KeysArriveByNameAndCtrlMakesALetterItsOwnKey) {
  const struct {
    SDL_Keycode key;
    Uint16 mod;
    const char* name;
    const char* notName;
  } cases[] = {
      {SDLK_ESCAPE, KMOD_NONE, "Escape", ""},      {SDLK_r, KMOD_NONE, "R", "Ctrl+R"},
      {SDLK_h, KMOD_NONE, "H", "Ctrl+H"},           {SDLK_z, KMOD_LCTRL, "Ctrl+Z", "Z"},
      {SDLK_z, KMOD_RCTRL, "Ctrl+Z", "Z"},          {SDLK_z, KMOD_NONE, "Z", "Ctrl+Z"},
      {SDLK_r, KMOD_LSHIFT, "R", "Ctrl+R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PushKey(c.key, c.mod);
    app_.StepFrame(1.f / 60.f);
    EXPECT_TRUE(engine::Input::GetKeyDown(c.name));
    EXPECT_FALSE(engine::Input::GetKeyDown(c.notName));
    app_.StepFrame(1.f / 60.f);
    EXPECT_FALSE(engine::Input::GetKeyDown(c.name)) << "a key counts in one frame only";
  }
}

// SDL cannot fake a focus change without a window manager; what decides it is this hint,
// read when the press arrives.
TEST_F(SdlAppInput, TheClickThatFocusesTheWindowIsAPress) {
  const char* hint = SDL_GetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
  ASSERT_NE(hint, nullptr);
  EXPECT_STREQ(hint, "1");
}

}  // namespace
