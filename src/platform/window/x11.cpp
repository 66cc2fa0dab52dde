#include "platform/window/x11.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <atomic>

namespace {

Display* Connection;  // SDL's own: requests sent on it keep their order with SDL's
Window Watched;
std::atomic<bool> Gone;
int (*SdlErrorHandler)(Display*, XErrorEvent*);
GC RowMoves;  // sends GraphicsExpose where a move's source is not on the screen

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

// The value of a pixel's colour channel under mask, scaled to 8 bits.
uint32_t ChannelOf(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long maximum = mask >> shift;
    return uint32_t(((pixel & mask) >> shift) * 255 / maximum);
}

// The server's answer to a move: NoExpose when it copied everything, else a GraphicsExpose for
// each piece it could not copy, the last with count 0.
Bool IsMoveAnswer(Display*, XEvent* event, XPointer)
{
    return (event->type == NoExpose && event->xnoexpose.drawable == Watched) ||
           (event->type == GraphicsExpose && event->xgraphicsexpose.drawable == Watched);
}

}  // namespace

void WatchX11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Connection = info.info.x11.display;
    Watched = info.info.x11.window;
    SdlErrorHandler = XSetErrorHandler(OnXError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool NoteX11Event(const SDL_Event& event)
{
    const SDL_SysWMmsg& message = *event.syswm.msg;
    if (message.subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = message.msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == Watched)
        Gone = true;
    return x.type == GraphicsExpose && x.xgraphicsexpose.drawable == Watched;
}

bool X11WindowGone() { return Gone; }

int X11ConnectionFd() { return Connection != nullptr ? ConnectionNumber(Connection) : -1; }

bool PrepareX11RowMoves()
{
    if (Connection == nullptr)
        return false;
    if (RowMoves == nullptr)
        RowMoves = XCreateGC(Connection, Watched, 0, nullptr);
    return RowMoves != nullptr;
}

void MoveX11WindowPixels(int x, int y, int width, int height, int shift)
{
    XCopyArea(Connection, Watched, Watched, RowMoves, x, y + shift, unsigned(width), unsigned(height), x, y);
}

void FlushX11Requests() { XFlush(Connection); }

bool TakeX11MoveAnswers()
{
    bool lost = false;
    XEvent event;
    while (XCheckIfEvent(Connection, &event, IsMoveAnswer, nullptr)) {
        if (event.type == NoExpose)
            break;
        lost = true;
        if (event.xgraphicsexpose.count == 0)
            break;
    }
    return lost;
}

bool ReadX11WindowPixels(std::vector<uint32_t>& pixels, int& width, int& height)
{
    XWindowAttributes attributes{};
    if (Connection == nullptr || !XGetWindowAttributes(Connection, Watched, &attributes) ||
        attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(Connection, Watched, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    width = attributes.width;
    height = attributes.height;
    pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            pixels[size_t(y) * size_t(width) + size_t(x)] = ChannelOf(pixel, image->red_mask) << 16 |
                                                          ChannelOf(pixel, image->green_mask) << 8 |
                                                          ChannelOf(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}
