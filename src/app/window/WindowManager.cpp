#include "app/window/WindowManager.h"

#ifdef FONTED_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace fonted {

#ifdef FONTED_WINDOW_X11
namespace {

// The window named by `property` on `window`, or 0.
Window windowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        named = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return named;
}

// A window left named by a window manager that has ended is gone: asking
// about it is an error, which must not end the program.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace
#endif

bool windowManagerPresent(SDL_Window* window) {
#ifdef FONTED_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // A window manager that follows the desktop conventions names a window of
    // its own on the root window, and that window names itself the same way
    // (a name left behind by one that has ended names no such window).
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window root = DefaultRootWindow(display);
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    const Window own = windowProperty(display, root, check);
    const bool present = own != 0 && windowProperty(display, own, check) == own;
    XSync(display, False);
    XSetErrorHandler(previous);
    return present;
#else
    (void)window;
    return true;
#endif
}

} // namespace fonted
