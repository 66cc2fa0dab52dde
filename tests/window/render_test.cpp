// The renderer without a window: glyph pixels, colours through the DAC, blink, cursor, PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/render/render.h"

namespace {

// Renders text cells into plain pixel buffers and checks the result against the VGA's own glyph
// rows and colours. Screen is a full-size buffer filled beforehand with one colour that no drawing
// here produces, so a pixel still holding it was never drawn. The 16 text colours come through
// ResolveTextColours from a DAC table, and RenderCell, RenderRows, RenderCursor and the PNG writer
// all use them. Blink and cursor phases come from the frame number. Scrolling is checked by moving
// pixel rows with MovePixelRows and redrawing only the other rows, which must then match a full
// RenderRows.
struct Screen {
    std::vector<Rgb> Pixels = std::vector<Rgb>(ScreenWidth * ScreenHeight, 0xDEADBE);
    // Pixels are row-major, ScreenWidth to a line.
    Rgb At(int x, int y) const { return Pixels[y * ScreenWidth + x]; }
};

// The standard DAC through TextColourDacIndex; the DAC test below checks that this yields exactly
// the VGA colours.
void StandardColours(Rgb colours[16]) { ResolveTextColours(StandardPalette, TextColourDacIndex, colours); }

// The VGA's own colours for the 16 text colours: what the standard palette must show.
constexpr Rgb VgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Rows of the VGA ROM font's 8-pixel glyphs, as the card draws them.
struct KnownGlyph {
    uint8_t Code;
    // Each byte is one pixel line of the glyph, with bit 7 as the leftmost pixel.
    uint8_t Rows[16];
};
// The entries with empty rows (codes 0, space and 0xFF) must draw only background.
constexpr KnownGlyph KnownGlyphs[] = {
    {'A', {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}},
    {'g', {0x00, 0x00, 0x00, 0x00, 0x00, 0x76, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x7C, 0x0C, 0xCC, 0x78, 0x00}},
    {0x01, {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00}},
    {0xB0, {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44}},
    {0xC4, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0xDC, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0x00, {}},
    {' ', {}},
    {0xFF, {}},
};

TEST(WindowRender, KnownCellsShowTheVgaGlyphInTheirColours)
{
    Rgb colours[16];
    StandardColours(colours);
    for (const KnownGlyph& known : KnownGlyphs) {
        SCOPED_TRACE(known.Code);
        Screen screen;
        const int column = 37;
        const int row = 11;
        // Attribute 0x1E gives foreground 14 (low nibble) on background 1. The cell's pixels start
        // at 37 * 9 = 333 and 11 * 16 = 176, since cells are 9 by 16 pixels.
        RenderCell(screen.Pixels.data(), ScreenWidth, column, row, known.Code, 0x1E, colours, true);
        for (int y = 0; y < GlyphHeight; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool set = (known.Rows[y] >> (7 - x)) & 1;
                ASSERT_EQ(screen.At(column * 9 + x, row * 16 + y), set ? VgaColours[14] : VgaColours[1])
                    << "pixel " << x << "," << y;
            }
        }
        // Untouched neighbours show the cell stays inside its 9x16 box; x + 9 is checked because
        // the ninth pixel column belongs to the cell.
        EXPECT_EQ(screen.At(column * 9 - 1, row * 16), 0xDEADBEu) << "drew left of its cell";
        EXPECT_EQ(screen.At(column * 9 + 9, row * 16), 0xDEADBEu) << "drew right of its cell";
        EXPECT_EQ(screen.At(column * 9, row * 16 + 16), 0xDEADBEu) << "drew below its cell";
    }
}

TEST(WindowRender, NinthColumnRepeatsTheEighthOnlyForLineDrawing)
{
    Rgb colours[16];
    StandardColours(colours);
    Screen screen;
    for (int code = 0; code < 256; ++code) {
        // Every call repaints the whole cell, so reusing one screen for all 256 codes leaves no
        // trace of the previous code. Attribute 0x0F has a black background, which is what the
        // ninth column must show outside C0h to DFh.
        RenderCell(screen.Pixels.data(), ScreenWidth, 0, 0, static_cast<uint8_t>(code), 0x0F, colours, true);
        for (int y = 0; y < GlyphHeight; ++y) {
            const Rgb eighth = screen.At(7, y);
            const Rgb ninth = screen.At(8, y);
            if (code >= 0xC0 && code <= 0xDF)
                ASSERT_EQ(ninth, eighth) << "code " << code << " line " << y;
            else
                ASSERT_EQ(ninth, VgaColours[0]) << "code " << code << " line " << y;
        }
    }
    // The lines that join across cells do join: a row of C4h is one unbroken line.
    RenderCell(screen.Pixels.data(), ScreenWidth, 0, 0, 0xC4, 0x07, colours, true);
    RenderCell(screen.Pixels.data(), ScreenWidth, 1, 0, 0xC4, 0x07, colours, true);
    for (int x = 0; x < 18; ++x)
        EXPECT_EQ(screen.At(x, 7), VgaColours[7]) << x;
}

TEST(WindowRender, EveryAttributeShowsItsForegroundAndBackground)
{
    Rgb colours[16];
    StandardColours(colours);
    for (int attribute = 0; attribute < 256; ++attribute) {
        Screen screen;
        const auto attr = static_cast<uint8_t>(attribute);
        RenderCell(screen.Pixels.data(), ScreenWidth, 0, 0, 0xDC, attr, colours, true);
        // Lower half block: the top 7 lines background, the rest foreground. Bit 7 blinks, so
        // the background has 8 colours.
        EXPECT_EQ(screen.At(4, 3), VgaColours[(attribute >> 4) & 7]) << attribute;
        EXPECT_EQ(screen.At(4, 12), VgaColours[attribute & 15]) << attribute;
    }
}

// The blank glyphs the terminal draws as spaces are exactly the font's characters without a pixel.
TEST(WindowRender, TheBlankGlyphsAreTheFontsEmptyCharacters)
{
    for (int character = 0; character < 256; ++character) {
        bool empty = true;
        // A character is empty only if all its glyph rows are zero.
        for (uint16_t row : VgaGlyphs[character])
            empty = empty && row == 0;
        EXPECT_EQ(IsBlankGlyph(static_cast<uint8_t>(character)), empty) << character;
    }
}

TEST(WindowRender, BlinkingCellsShowBackgroundOnlyInTheOffPhase)
{
    struct Case {
        uint64_t Frame;
        bool Visible;
    };
    // Phases last 16 frames: 0 to 15 visible, 16 to 31 off. Frame 1000 lies in the 62nd period, an
    // even one, so it is visible; frame 1008 begins the 63rd, an odd one, so it is off.
    const Case cases[] = {{0, true}, {15, true}, {16, false}, {31, false}, {32, true}, {1000, true}, {1008, false}};
    Rgb colours[16];
    StandardColours(colours);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Frame);
        ASSERT_EQ(BlinkVisible(c.Frame), c.Visible);
        Screen screen;
        // A full block is all foreground when shown, so the off phase is seen as the whole cell
        // turning to background 1.
        RenderCell(screen.Pixels.data(), ScreenWidth, 0, 0, 0xDB, 0x9E, colours, BlinkVisible(c.Frame));
        RenderCell(screen.Pixels.data(), ScreenWidth, 1, 0, 0xDB, 0x1E, colours, BlinkVisible(c.Frame));
        EXPECT_EQ(screen.At(4, 8), c.Visible ? VgaColours[14] : VgaColours[1]);
        EXPECT_EQ(screen.At(13, 8), VgaColours[14]) << "a cell without bit 7 never blinks";
    }
}

TEST(WindowRender, DacComponentsShowAsEightBitLevels)
{
    // Each 6-bit component maps to 8 bits: 63 gives 255, 42 gives 170 (0xAA), 1 gives 4, 32 gives
    // 130 and 31 gives 125.
    EXPECT_EQ(DacRgb({0, 0, 0}), 0x000000u);
    EXPECT_EQ(DacRgb({63, 63, 63}), 0xFFFFFFu);
    EXPECT_EQ(DacRgb({42, 21, 1}), 0xAA5504u);
    EXPECT_EQ(DacRgb({32, 16, 31}), 0x82417Du);
    // A fade halfway: the colours follow the DAC exactly, entry by entry of the colour map.
    DacEntry dac[256];
    // Halving every standard entry turns brown's 42, 21, 0 into 21, 10, 0 and white's 63 into 31,
    // which the two checks below expect.
    for (int i = 0; i < 256; ++i)
        dac[i] = {static_cast<uint8_t>(StandardPalette[i].Red / 2), static_cast<uint8_t>(StandardPalette[i].Green / 2),
                  static_cast<uint8_t>(StandardPalette[i].Blue / 2)};
    Rgb colours[16];
    ResolveTextColours(dac, TextColourDacIndex, colours);
    EXPECT_EQ(colours[6], DacRgb({21, 10, 0}));
    EXPECT_EQ(colours[15], DacRgb({31, 31, 31}));
    Rgb standard[16];
    StandardColours(standard);
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(standard[colour], VgaColours[colour]) << colour;
}

TEST(WindowRender, CursorShapesCoverTheirLines)
{
    struct Case {
        // Shape holds the start line in its high byte and the end line in its low byte; First and
        // Last are the pixel lines covered.
        uint16_t Shape;
        bool Shown;
        int First;
        int Last;
    };
    const Case cases[] = {
        {CursorShapeUnderline, true, 14, 15},  // the BIOS's 8-line underline, at the cell's bottom
        {0x0007, true, 0, 15},                 // 8-line block fills the cell
        {0x0D0E, true, 13, 14},                // 16-line values are taken as they are
        {0x000F, true, 0, 15},
        {CursorShapeHidden, false, 0, 0},
        {0x2607, false, 0, 0},  // bit 5 of the start line turns it off
        {0x0E0D, false, 0, 0},  // start after end
        {0x1011, false, 0, 0},  // below the cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shape);
        // Starting at -1 shows whether CursorLines wrote its outputs when it reports a shown
        // cursor.
        int first = -1;
        int last = -1;
        ASSERT_EQ(CursorLines(c.Shape, first, last), c.Shown);
        if (!c.Shown)
            continue;
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
    }
    Screen screen;
    RenderCursor(screen.Pixels.data(), ScreenWidth, 1, 1, CursorShapeUnderline, 0xAAAAAA);
    EXPECT_EQ(screen.At(9, 16 + 13), 0xDEADBEu);
    EXPECT_EQ(screen.At(9, 16 + 14), 0xAAAAAAu);
    EXPECT_EQ(screen.At(17, 16 + 15), 0xAAAAAAu);
    EXPECT_EQ(screen.At(18, 16 + 15), 0xDEADBEu);
    // The cursor shows for frames 0 to 7, hides for 8 to 15 and shows again from 16.
    EXPECT_TRUE(CursorVisible(0));
    EXPECT_TRUE(CursorVisible(7));
    EXPECT_FALSE(CursorVisible(8));
    EXPECT_TRUE(CursorVisible(16));
}

// Reads a PNG through libpng's simplified API as 0xRRGGBB pixels. On failure it returns an empty
// vector and leaves width and height as they were.
std::vector<Rgb> ReadPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<Rgb> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    // Asking for RGB makes libpng convert any stored format into three bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return pixels;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // The bound stops before a trailing partial triple.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        pixels.push_back((Rgb{rgb[i]} << 16) | (Rgb{rgb[i + 1]} << 8) | rgb[i + 2]);
    return pixels;
}

// A page whose row r shows the number lines[r].
std::vector<uint8_t> NumberedPage(const std::vector<int>& lines)
{
    // The first three columns hold the number modulo 1000 with leading zeros, for example 7 as
    // "007"; the other columns hold spaces, and every cell has attribute 0x07.
    std::vector<uint8_t> page(PageBytes, 0);
    for (int row = 0; row < PageRows; ++row) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", lines[row] % 1000);
        for (int column = 0; column < PageColumns; ++column) {
            page[row * RowBytes + column * 2] = static_cast<uint8_t>(column < 3 ? number[column] : ' ');
            page[row * RowBytes + column * 2 + 1] = 0x07;
        }
    }
    return page;
}

// A header of fixed rows, then a window showing lines from firstLine on.
std::vector<int> Lines(int headerRows, int firstLine)
{
    // Header rows show 500 and up, which never match the small window numbers used here. Lines(9,
    // 1) gives rows 0 to 8 as 500 to 508 and rows 9 to 24 as 1 to 16.
    std::vector<int> lines;
    for (int row = 0; row < PageRows; ++row)
        lines.push_back(row < headerRows ? 500 + row : firstLine + row - headerRows);
    return lines;
}

TEST(WindowRender, ScrolledRowsAreFoundAsABlockThatMoved)
{
    struct Case {
        const char* Name;
        std::vector<int> Before;
        std::vector<int> Now;
        // First and Last are the rows of the new page that take a moved block; Shift is how far
        // the source lies below them, negative for above.
        RowMove Move;
    };
    std::vector<int> oneChanged = Lines(9, 1);
    // A single changed row must not look like a move.
    oneChanged[12] = 999;
    std::vector<int> lightBar = Lines(0, 1);
    lightBar[3] = 901;
    lightBar[17] = 902;
    // Moving one line on, new rows 9 to 23 hold the old rows 10 to 23 + 1 = 24, so the expected
    // move is {9, 23, 1}. Three lines on, rows 0 to 21 come from rows 3 to 24. A Shift of 0 means
    // no move was found.
    const Case cases[] = {
        {"a window below a header, one line on", Lines(9, 1), Lines(9, 2), {9, 23, 1}},
        {"a window below a header, one line back", Lines(9, 2), Lines(9, 1), {10, 24, -1}},
        {"the whole page, one line on", Lines(0, 1), Lines(0, 2), {0, 23, 1}},
        {"three lines on", Lines(0, 10), Lines(0, 13), {0, 21, 3}},
        {"a page on: nothing in common", Lines(9, 1), Lines(9, 17), {0, -1, 0}},
        {"the same page", Lines(9, 1), Lines(9, 1), {0, -1, 0}},
        {"one row changed", Lines(9, 1), oneChanged, {0, -1, 0}},
        {"two rows far apart (a light bar)", Lines(0, 1), lightBar, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const RowMove move = FindRowMove(NumberedPage(c.Before).data(), NumberedPage(c.Now).data());
        EXPECT_EQ(move.Shift, c.Move.Shift);
        // First and Last are checked only when a move is expected.
        if (c.Move.Shift != 0) {
            EXPECT_EQ(move.First, c.Move.First);
            EXPECT_EQ(move.Last, c.Move.Last);
        }
    }
}

TEST(WindowRender, MovedPixelRowsEqualTheRowsDrawnAgain)
{
    Rgb colours[16];
    StandardColours(colours);
    const std::vector<uint8_t> before = NumberedPage(Lines(9, 1));
    const std::vector<uint8_t> now = NumberedPage(Lines(9, 2));
    // A picture of its own, and one inside a wider surface (lines further apart than 720 pixels).
    for (const int pitch : {ScreenWidth, ScreenWidth + 104}) {
        // Each pitch is checked in both directions, a shift of 1 and of -1.
        for (const auto& [from, to] : {std::pair{before, now}, std::pair{now, before}}) {
            SCOPED_TRACE(pitch);
            // With a pitch of ScreenWidth + 104, each line is longer than the picture, so the move
            // must step by pitch; only the first ScreenWidth pixels of each line are compared
            // below.
            std::vector<Rgb> moved(static_cast<size_t>(pitch) * ScreenHeight, 0xDEADBE);
            for (int row = 0; row < PageRows; ++row)
                for (int column = 0; column < PageColumns; ++column)
                    RenderCell(moved.data(), pitch, column, row, from[row * RowBytes + column * 2],
                               from[row * RowBytes + column * 2 + 1], colours, true);
            const RowMove move = FindRowMove(from.data(), to.data());
            // Without a move, every row would be drawn again and the comparison would prove
            // nothing about MovePixelRows.
            ASSERT_NE(move.Shift, 0);
            MovePixelRows(moved.data(), pitch, move);
            for (int row = 0; row < PageRows; ++row) {
                // Rows inside the moved block are left exactly as MovePixelRows put them.
                if (row >= move.First && row <= move.Last)
                    continue;
                for (int column = 0; column < PageColumns; ++column)
                    RenderCell(moved.data(), pitch, column, row, to[row * RowBytes + column * 2],
                               to[row * RowBytes + column * 2 + 1], colours, true);
            }
            Screen drawn;
            // RenderRows writes at a pitch of ScreenWidth, which is why moved is indexed by pitch
            // and drawn is read through At.
            RenderRows(drawn.Pixels.data(), to.data(), PageRows, colours, true);
            for (int y = 0; y < ScreenHeight; ++y)
                for (int x = 0; x < ScreenWidth; ++x)
                    ASSERT_EQ(moved[static_cast<size_t>(y) * pitch + x], drawn.At(x, y)) << x << "," << y;
        }
    }
}

TEST(WindowRenderPng, WritesTheRowsAsTheScreenShowsThem)
{
    // Three rows of 80 cells carry codes 0 to 239, and their attributes vary with the cell, all
    // with bit 7 set.
    std::vector<uint8_t> cells(3 * RowBytes);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = static_cast<uint8_t>(i / 2);
        cells[i + 1] = static_cast<uint8_t>(i * 7 / 2) | 0x80;  // blinking cells drawn visible
    }
    const std::string path = ::testing::TempDir() + "render_test_rows.png";
    std::string error;
    ASSERT_TRUE(WriteScreenPng(path.c_str(), cells.data(), 3, error)) << error;
    int width = 0;
    int height = 0;
    const std::vector<Rgb> read = ReadPng(path, width, height);
    // The file is removed before any assertion can stop the test, so a failure leaves no file
    // behind.
    std::remove(path.c_str());
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 48);
    Rgb colours[16];
    StandardColours(colours);
    std::vector<Rgb> expected(720 * 48);
    RenderRows(expected.data(), cells.data(), 3, colours, true);
    // An unreadable PNG reads back empty, which also fails this comparison.
    EXPECT_TRUE(read == expected);
}

TEST(WindowRenderPng, ReportsWhatItCannotWrite)
{
    const uint8_t cells[RowBytes] = {};
    std::string error;
    // The failure message must name the path that could not be written.
    EXPECT_FALSE(WriteScreenPng("/nonexistent-dir/x.png", cells, 1, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
    error.clear();
    // Zero rows is refused with a non-empty message.
    EXPECT_FALSE(WriteScreenPng("/tmp/never.png", cells, 0, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
