// The window's X11 side, when SDL runs on X11: another client may destroy the window, and Xlib's
// default answer to the errors that follow would end the process at once, with no farewell.
#pragma once

#include <SDL2/SDL.h>

// Watches the window for its destruction by someone else; nothing on other video drivers.
void WatchX11Window(SDL_Window* window);

// Takes a window-manager event (SDL_SYSWMEVENT): the window's DestroyNotify marks it gone.
void NoteX11Event(const SDL_Event& event);

// True once the window was destroyed by another client: the program ends as for a close.
bool X11WindowGone();
