// The window's X11 side, when SDL runs on X11: another client may destroy the window, and Xlib's
// default answer to the errors that follow would end the process at once, with no farewell.
// Where the window's own surface shows the page pixel for pixel, a block of rows that scrolled is
// moved by the X server inside the window (as terminal emulators scroll), so that neither the
// program nor the server copies the block's pixels through the shared image again.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

// Watches the window for its destruction by someone else; nothing on other video drivers.
void WatchX11Window(SDL_Window* window);

// Takes a window-manager event (SDL_SYSWMEVENT): the window's DestroyNotify marks it gone. True
// for a GraphicsExpose: a move's source was not on the screen (covered, or outside it), so the
// window holds pixels the move could not copy and must be drawn again whole.
bool NoteX11Event(const SDL_Event& event);

// True once the window was destroyed by another client: the program ends as for a close.
bool X11WindowGone();

// The X connection's file descriptor, readable when the display has sent something; -1 where
// SDL does not run on X11.
int X11ConnectionFd();

// Prepares moving rows inside the watched window; false where SDL does not run on X11.
bool PrepareX11RowMoves();

// Has the X server copy the window's pixels of the rectangle (x, y, width, height) to
// (x, y + shift). Sent with the window's next update, which follows it in the same connection.
void MoveX11WindowPixels(int x, int y, int width, int height, int shift);

// Sends what is waiting to be sent, for a move that no update follows.
void FlushX11Requests();

// Takes the server's answers to a move that an update has followed (the update waits for the
// server, so they have come): true when the move could not copy everything. Taken here rather
// than as events, they wake no wait and cost no reading. Where an answer has not come, it comes
// as an event later.
bool TakeX11MoveAnswers();

// What the X server shows in the window, as 0x00RRGGBB row by row; false where it cannot say.
bool ReadX11WindowPixels(std::vector<uint32_t>& pixels, int& width, int& height);
