// The window host: the page in an SDL window with the VGA's font, the keyboard through SDL events,
// frames paced at 70.086 Hz from the monotonic clock. Besides the host seam it offers what tests
// need to look at the window.
//
//   F11        switch between square pixels and the 4:3 picture of a VGA monitor
//   Alt+Enter  switch between the window and full screen
// Neither key reaches the program.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/redraw.h"
#include "platform/render/render.h"

namespace window {

// The frame the window shows now, counted by the clock from HostStart; blinking cells and the
// cursor take their phase from it.
uint64_t ShownFrame();

// The frame real time is in now, by the same clock.
uint64_t FrameInProgress();

// What the window shows now, width x height pixels row by row: read back from the X server where
// it moves the window's rows itself, else from the window's surface or the renderer.
bool ReadWindowPixels(std::vector<Rgb>& pixels, int& width, int& height);

// Where the page lies in the window's pixels, after scaling and letterboxing.
using PageArea = ::PageArea;
PageArea ShownPageArea();

}  // namespace window
