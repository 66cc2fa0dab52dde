// The .ans converter against libansilove: a source rendered by libansilove and our rows rendered
// as an 80-column BIN by libansilove must give the same pixels. The set covers every sequence
// where libansilove and the DOS ANSI driver agree; the cases where they part are pinned in
// ansi_test.cpp instead.
#include <ansilove.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mman.h>

#include <string>
#include <vector>

#include "converters.h"

namespace {

// A decoded image in 8-bit RGBA, 4 bytes per pixel, row by row; an empty Rgba means decoding
// failed.
struct Picture {
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint8_t> Rgba;
};

Picture Decode(const ansilove_png& png)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // If libpng cannot read the header, the picture stays empty with zero size.
    if (!png_image_begin_read_from_memory(&image, png.buffer, size_t(png.length)))
        return picture;
    // Set after the header is read, so libpng converts whatever the PNG holds into RGBA and
    // PNG_IMAGE_SIZE gives width times height times 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    picture.Width = image.width;
    picture.Height = image.height;
    picture.Rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.Rgba.data(), 0, nullptr))
        picture.Rgba.clear();
    return picture;
}

// Renders bytes with one of libansilove's loaders.
Picture Render(const std::string& bytes, bool iceColours, int (*loader)(ansilove_ctx*, ansilove_options*))
{
    ansilove_ctx context;
    ansilove_options options;
    ansilove_init(&context, &options);
    // The loader gets a writable copy, since context.buffer is a non-const pointer; both loaders
    // get 80 columns, so a BIN is read as rows of 160 bytes.
    std::string copy = bytes;
    context.buffer = reinterpret_cast<uint8_t*>(copy.data());
    context.length = copy.size();
    options.columns = 80;
    options.icecolors = iceColours;
    Picture picture;
    // A loader result other than 0 leaves the picture empty, which the test treats as a failure.
    if (loader(&context, &options) == 0)
        picture = Decode(context.png);
    context.buffer = static_cast<uint8_t*>(MAP_FAILED);  // ours, not a mapping for ansilove_clean
    ansilove_clean(&context);
    return picture;
}

std::string Esc(const std::string& sequence) { return "\x1b[" + sequence; }

// A SAUCE record for 80-column ANSI art, with the iCE colour flag as asked.
std::string Sauce(bool iceColours, int comments = 0)
{
    std::string block;
    // When asked for, comments come first as a COMNT block of 64-byte lines, each filled with its
    // own letter, and their count goes into the record.
    if (comments > 0) {
        block = "COMNT";
        for (int i = 0; i < comments; ++i)
            block += std::string(64, char('a' + i));
    }
    // The record adds up to 128 bytes: 7 of signature, 83 of text fields, 4 of file size, 2 type
    // bytes, 8 of type information starting with 80 columns, the comment count, the flags byte
    // carrying the iCE bit, and 22 of filler.
    std::string sauce = "SAUCE00";
    sauce += std::string(35, ' ') + std::string(20, ' ') + std::string(20, ' ') + "20261212";
    sauce += std::string(4, '\0');
    sauce += char(1);  // character data
    sauce += char(1);  // ANSI
    sauce += char(80) + std::string(1, '\0') + std::string(6, '\0');
    sauce += char(comments);
    sauce += char(iceColours ? 1 : 0);
    sauce += std::string(22, '\0');
    return "\x1a" + block + sauce;
}

struct ArtCase {
    const char* Name;
    std::string Source;
};

std::vector<ArtCase> ArtSet()
{
    std::string everyGlyph;
    // 224 glyphs from 20h to FFh, with 7Fh shown as a blank: two full rows of 80 and 64 more on a
    // third, so the art wraps twice.
    for (int c = 0x20; c < 0x100; ++c)
        everyGlyph += char(c == 0x7F ? 0x20 : c);
    std::string allColours;
    // One row per background: each of the 8 foregrounds is written with two block glyphs, first
    // plain and then with bold, which makes 32 cells a row.
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 8; ++fg) {
            allColours += Esc("0;" + std::to_string(30 + fg) + ";" + std::to_string(40 + bg) + "m") + "\xdb\xb1";
            allColours += Esc("1;" + std::to_string(30 + fg) + "m") + "\xdb\xb1";
        }
        allColours += "\r\n";
    }
    std::string blocks;
    // Thirty rows of exactly 80 cells with no line ends, so each row comes from wrapping; the
    // foreground cycles through 31 to 37 and the block pattern shifts one cell per row.
    for (int row = 0; row < 30; ++row) {
        blocks += Esc("0;" + std::to_string(31 + row % 7) + "m");
        for (int column = 0; column < 80; ++column)
            blocks += char("\xb0\xb1\xb2\xdb\xdc\xdf"[(row + column) % 6]);
    }
    return {
        {"plain text and CR LF", "hello\r\nworld\r\n\r\nthree rows down"},
        {"every glyph from 20h, wrapping at column 80", everyGlyph},
        {"all colours, bold as bright foreground", allColours},
        {"renditions reset and combined",
         Esc("1;33;44m") + "A" + Esc("0m") + "B" + Esc("32m") + "C" + Esc("1m") + "D" + Esc("0;36m") + "E"},
        {"cursor forward", "a" + Esc("5C") + "b" + Esc("C") + "c" + Esc("70C") + "d"},
        {"cursor back, stopped at column 1", "abcdef" + Esc("3D") + "X" + Esc("20D") + "Y" + Esc("D") + "Z"},
        {"cursor up and down",
         "top\r\n\r\n\r\nbottom" + Esc("2A") + "up2" + Esc("B") + "down1" + Esc("9A") + "clamped"},
        {"cursor position, both forms",
         Esc("5;10H") + "at 5,10" + Esc("1;1f") + "home" + Esc("3H") + "row3" + Esc(";20H") + "col20" + Esc("H") + "H"},
        {"save and restore", "start" + Esc("s") + "\r\n\r\nlater" + Esc("u") + "back"},
        {"wrap at column 80 then CR LF", std::string(80, '=') + "\r\nnext" + std::string(76, '-') + "x\r\n"},
        {"escape without bracket", "a\x1b"
                                   "b" +
                                       Esc("1;32m") + "c"},
        {"clear page then draw", "junk\r\njunk" + Esc("2J") + "clean"},
        {"modes and erase line ignored where they change nothing", Esc("?7h") + Esc("=7h") + "x" + Esc("K")},
        {"art ends at ^Z", "kept\r\n\x1a"
                           "dropped"},
        {"SAUCE without iCE colours", Esc("0;1;37;44m") + "bright on blue" + Sauce(false)},
        {"SAUCE with comments", "commented" + Sauce(false, 2)},
        {"iCE colours: blink is a bright background",
         Esc("0;5;33;41m") + "ice" + Esc("0;5;1;34;47m") + "ice2" + Esc("0;44;5m") + "ice3" + Sauce(true)},
        {"blocks over thirty rows", blocks},
    };
}

TEST(AnsiAgainstLibansilove, ConvertedRowsRenderLikeTheSource)
{
    // For each case, the source drawn by libansilove's ANSI loader must match the converted rows
    // drawn by its BIN loader, both with the iCE flag the converter read from SAUCE.
    for (const ArtCase& art : ArtSet()) {
        const auto* data = reinterpret_cast<const uint8_t*>(art.Source.data());
        std::vector<uint8_t> body;
        bool ice = false;
        PackError error;
        ASSERT_TRUE(ConvertAnsi({data, art.Source.size()}, body, ice, error)) << art.Name << ": " << Describe(error);
        ASSERT_FALSE(body.empty()) << art.Name;

        const Picture expected = Render(art.Source, ice, ansilove_ansi);
        const Picture actual = Render({body.begin(), body.end()}, ice, ansilove_binary);
        ASSERT_FALSE(expected.Rgba.empty()) << art.Name;
        ASSERT_FALSE(actual.Rgba.empty()) << art.Name;
        EXPECT_EQ(actual.Width, expected.Width) << art.Name;
        // The heights must match before the bytes are compared, since the loop walks expected's
        // bytes and indexes actual with the same positions.
        ASSERT_EQ(actual.Height, expected.Height) << art.Name;
        size_t differing = 0;
        size_t first = 0;
        for (size_t i = 0; i < expected.Rgba.size(); ++i) {
            // Counts every differing byte but keeps only the first as a pixel index: byte 2565 is
            // pixel 641, which at a width of 640 is x 1, y 1.
            if (actual.Rgba[i] != expected.Rgba[i] && differing++ == 0)
                first = i / 4;
        }
        EXPECT_EQ(differing, 0u) << art.Name << ": first differing pixel at x " << first % expected.Width << ", y "
                                 << first / expected.Width;
    }
}

}  // namespace
