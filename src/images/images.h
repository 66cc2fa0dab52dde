// The built-in screen images: whole rows of 80 cells, character then attribute. Their names and
// row counts come from the list in CMakeLists.txt (image_list.h is generated from it).
#pragma once

#include <cstdint>

#include "images/image_list.h"

#define EMAG_DECLARE_IMAGE(name, rows) extern const uint8_t name[(rows)*160];
EMAG_BUILT_IN_IMAGES(EMAG_DECLARE_IMAGE)
#undef EMAG_DECLARE_IMAGE

// Every built-in image by name, for the tools that draw them.
struct BuiltInImage {
    const char* Name;
    const uint8_t* Cells;
    uint16_t Bytes;
};
#define EMAG_COUNT_IMAGE(name, rows) +1
inline constexpr int BuiltInImageCount = 0 EMAG_BUILT_IN_IMAGES(EMAG_COUNT_IMAGE);
#undef EMAG_COUNT_IMAGE
extern const BuiltInImage BuiltInImages[BuiltInImageCount];
