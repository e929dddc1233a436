#pragma once
// What SDL does not say of the desktop the window is on. Kept apart: the X11 headers define
// macros (Expose, None, Success) that clash with ordinary names.
struct SDL_Window;

namespace engine::sdl {

// Whether the window is on an X display that no window manager runs on. There nobody acts on
// a request for full screen: SDL then draws for the display's size into a window that stays
// as it was, a magnified and cut-off picture.
bool WithoutWindowManager(SDL_Window* window);

}  // namespace engine::sdl
