// A peer check: libansilove draws the same page as a BIN file in its 9-pixel mode, and every cell
// must show the same foreground and background colours as ours. Its built-in font differs from the
// VGA's in some glyph shapes, so the cells are compared by the colours they hold, not pixel by pixel.
#include <ansilove.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/render/render.h"

namespace {

// Characters that draw both foreground and background pixels in either font.
constexpr uint8_t MixedCharacters[] = {'A', 'g', '#', '%', '@', 0xB0, 0xB1, 0xB2, 0xDC, 0xDF, 0xDD, 0xC5, 0x01, 0x0F};

std::vector<Rgb> DecodePng(const uint8_t* data, size_t size, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<Rgb> pixels;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return pixels;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return pixels;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        pixels.push_back((Rgb{rgb[i]} << 16) | (Rgb{rgb[i + 1]} << 8) | rgb[i + 2]);
    return pixels;
}

std::set<Rgb> CellColours(const std::vector<Rgb>& pixels, int width, int column, int row)
{
    std::set<Rgb> colours;
    for (int y = 0; y < GlyphHeight; ++y)
        for (int x = 0; x < GlyphWidth; ++x)
            colours.insert(pixels[(row * GlyphHeight + y) * width + column * GlyphWidth + x]);
    return colours;
}

TEST(WindowAnsiLovePeer, EveryCellHasTheSameColoursAsInLibansilove)
{
    std::vector<uint8_t> page(PageBytes);
    for (int cell = 0; cell < PageColumns * PageRows; ++cell) {
        page[cell * 2] = MixedCharacters[cell % sizeof MixedCharacters];
        page[cell * 2 + 1] = static_cast<uint8_t>(cell * 37 % 256);  // every attribute, in varied places
    }
    const std::string path = ::testing::TempDir() + "ansilove_peer.bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(page.data(), 1, page.size(), file), page.size());
    std::fclose(file);

    ansilove_ctx context{};
    ansilove_options options{};
    ASSERT_EQ(ansilove_init(&context, &options), 0);
    options.columns = PageColumns;
    options.bits = 9;
    options.font = ANSILOVE_FONT_CP437;
    ASSERT_EQ(ansilove_loadfile(&context, path.c_str()), 0) << ansilove_error(&context);
    ASSERT_EQ(ansilove_binary(&context, &options), 0) << ansilove_error(&context);
    int width = 0;
    int height = 0;
    const std::vector<Rgb> theirs =
        DecodePng(context.png.buffer, static_cast<size_t>(context.png.length), width, height);
    ansilove_clean(&context);
    std::remove(path.c_str());
    ASSERT_EQ(width, ScreenWidth);
    ASSERT_EQ(height, ScreenHeight);

    Rgb colours[16];
    ResolveTextColours(StandardPalette, TextColourDacIndex, colours);
    std::vector<Rgb> ours(ScreenWidth * ScreenHeight);
    RenderRows(ours.data(), page.data(), PageRows, colours, true);

    for (int row = 0; row < PageRows; ++row) {
        for (int column = 0; column < PageColumns; ++column) {
            const int cell = row * PageColumns + column;
            const uint8_t attribute = page[cell * 2 + 1];
            std::set<Rgb> expected = CellColours(ours, width, column, row);
            // libansilove drops the blink bit from backgrounds 9-15 but keeps background 8 (dark
            // grey) where the VGA shows black; its foreground agrees.
            if ((attribute & 0xF0) == 0x80) {
                expected.erase(colours[0]);
                expected.insert(colours[attribute & 0x0F]);
                expected.insert(colours[8]);
            }
            EXPECT_EQ(expected, CellColours(theirs, width, column, row))
                << "cell " << column << "," << row << " character " << int(page[cell * 2]) << " attribute "
                << int(attribute);
        }
    }
}

}  // namespace
