// The scrolling viewer: a ScreenImage in a window of whole page rows, moved one step per frame
// while the cursor and page keys are held, until Enter or Esc.
//
// The window is page rows top to bottom. A bottom beyond 25 counts as 25 and a top of 0 as 1;
// a top below the bottom leaves no window: nothing is drawn, but the keys are still read until
// Enter or Esc. Page rows outside the window are never written.
#pragma once

#include <cstdint>

// The most rows a private copy holds: the largest image there is, 65,535 bytes, in whole rows.
inline constexpr uint16_t ViewerCopyRows = 409;

// Works on the caller's buffer, which must hold at least lines whole rows of 160 bytes: a caller
// with a byte count passes lines = byteCount / 160. With lines 0 the image is not read.
void ScrollView(const uint8_t* image, uint8_t top, uint8_t bottom, uint16_t lines, bool fade);
// Takes a private copy of the image's lines rows in the call's own storage first; lines beyond
// ViewerCopyRows count as ViewerCopyRows.
void ScrollViewCopy(const uint8_t* image, uint8_t top, uint8_t bottom, uint16_t lines, bool fade);
