// The picture writer: rows of cells as a PNG file, drawn by the renderer.
#include <png.h>

#include <vector>

#include "platform/render/render.h"

// Draws the cell rows with the standard palette and text colour map, blinking cells visible. It
// then splits each 0x00RRGGBB pixel into R, G, B bytes and hands the buffer to libpng's simplified
// write API. Zero or negative rows fail before anything is allocated.
bool WriteScreenPng(const char* path, const uint8_t* cells, int rows, std::string& error)
{
    if (rows <= 0) {
        error = "nothing to draw: the image has no rows";
        return false;
    }
    Rgb colours[16];
    ResolveTextColours(StandardPalette, TextColourDacIndex, colours);
    const int height = rows * GlyphHeight;
    std::vector<Rgb> pixels(static_cast<size_t>(ScreenWidth) * height);
    RenderRows(pixels.data(), cells, rows, colours, true);

    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = ScreenWidth;
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride is 720 * 3 = 2160 bytes; on failure image.message holds libpng's text and
    // png_image_free releases its state.
    if (!png_image_write_to_file(&image, path, 0, rgb.data(), ScreenWidth * 3, nullptr)) {
        error = std::string(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
