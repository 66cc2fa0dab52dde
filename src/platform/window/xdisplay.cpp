// Xlib's names (None, Bool, ...) stay in this file.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/window/drawing.h"

// True only when the window runs on X11 and the display offers DRI3 or, failing that, DRI2; false
// on other video drivers or when SDL cannot describe the window.
bool X11DisplayHasDri(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // XQueryExtension fills these, but only its yes or no is used.
    int opcode = 0;
    int event = 0;
    int error = 0;
    return XQueryExtension(info.info.x11.display, "DRI3", &opcode, &event, &error) ||
           XQueryExtension(info.info.x11.display, "DRI2", &opcode, &event, &error);
}
