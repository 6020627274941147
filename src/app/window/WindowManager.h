#pragma once
// Whether a window manager looks after the window: full screen is a request
// to it, which nothing carries out where there is none (a bare X display),
// and the window then covers the display itself.
#include <SDL.h>

namespace fonted {

// False only when the window is on an X display that has no window manager
// of the kind that takes full-screen requests (none has announced itself on
// the root window); true everywhere else.
bool windowManagerPresent(SDL_Window* window);

} // namespace fonted
