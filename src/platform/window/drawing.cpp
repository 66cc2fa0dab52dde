/*
 * Picks the drawing path. The display decides unless the variable forces "software" (Surface) or
 * "accelerated" (Texture). Any other value returns false and leaves path unchanged.
 */
#include "platform/window/drawing.h"

#include <cstring>

bool ChooseDrawingPath(const char* forced, bool directRendering, DrawingPath& path)
{
    if (forced == nullptr || *forced == '\0') {
        path = directRendering ? DrawingPath::Texture : DrawingPath::Surface;
        return true;
    }
    if (std::strcmp(forced, "software") == 0) {
        path = DrawingPath::Surface;
        return true;
    }
    if (std::strcmp(forced, "accelerated") == 0) {
        path = DrawingPath::Texture;
        return true;
    }
    return false;
}
