#include "platform/window/x11.h"

#include <SDL2/SDL_syswm.h>

#include <atomic>

namespace {

Window Watched;
std::atomic<bool> Gone;
int (*SdlErrorHandler)(Display*, XErrorEvent*);

// An error about the window itself means it is gone; from then on every error is one of the
// program's requests for what it still draws, and is ignored.
int OnXError(Display* display, XErrorEvent* error)
{
    if (error->resourceid == Watched)
        Gone = true;
    if (Gone)
        return 0;
    return SdlErrorHandler != nullptr ? SdlErrorHandler(display, error) : 0;
}

}  // namespace

void WatchX11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Watched = info.info.x11.window;
    SdlErrorHandler = XSetErrorHandler(OnXError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void NoteX11Event(const SDL_Event& event)
{
    const SDL_SysWMmsg& message = *event.syswm.msg;
    if (message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == DestroyNotify &&
        message.msg.x11.event.xdestroywindow.window == Watched)
        Gone = true;
}

bool X11WindowGone() { return Gone; }
