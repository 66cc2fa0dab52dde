// The scrolling viewer: a ScreenImage in a window of whole page rows, moved one step per frame
// while the cursor and page keys are held, until Enter or Esc.
#pragma once

#include <cstdint>

// Works on the caller's buffer.
void ScrollView(const uint8_t* image, uint8_t top, uint8_t bottom, uint16_t lines, bool fade);
// Takes a private copy of the image's lines rows in the call's own storage first.
void ScrollViewCopy(const uint8_t* image, uint8_t top, uint8_t bottom, uint16_t lines, bool fade);
