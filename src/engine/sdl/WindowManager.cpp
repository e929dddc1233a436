/*
 * Asks the X server whether a window manager has announced itself on the root window; with any
 * other video driver the answer is false.
 */
#include "engine/sdl/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine::sdl {

bool WithoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // Passing True looks the atom up without creating it, so None means no client has ever named it
  // on this server.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                     &format, &items, &after, &data);
  if (data) XFree(data);
  // Reading an absent property still returns Success, with no items.
  return got != Success || items == 0;
#else
  (void)window;
  return false;
#endif
}

}  // namespace engine::sdl
