// Rasterises the VGA font (a TrueType outline of the VGA's 9x16 ROM font) into the renderer's
// glyph table, which every program that draws pixels carries (emag-window, emagpack --png): one
// 9-bit row mask per scan line, 16 lines per character, for all 256 code page 437 characters.
//
//   emag_fontgen FONT.ttf OUT.cpp
//
// The outline is drawn at 16 pixels per em, where every pixel of the font falls on a whole pixel;
// the baseline is 12 lines below the top of the cell. The ninth column is set the way the VGA's
// attribute controller sets it: a copy of the eighth for the line-drawing characters C0h-DFh,
// background for every other character.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace {

constexpr int CellWidth = 9;
constexpr int CellHeight = 16;
constexpr int BaselineRow = 12;

bool NinthColumnCopiesEighth(int code) { return code >= 0xC0 && code <= 0xDF; }

// Draws one character into rows of 9-bit masks, bit 8 the leftmost column.
bool RasteriseGlyph(FT_Face face, int code, uint16_t rows[CellHeight])
{
    std::memset(rows, 0, sizeof(uint16_t) * CellHeight);
    FT_UInt glyphIndex = FT_Get_Char_Index(face, Cp437ToUnicode[code]);
    if (glyphIndex == 0) {
        std::fprintf(stderr, "emag_fontgen: the font has no glyph for U+%04X (code %02Xh)\n", Cp437ToUnicode[code],
                     code);
        return false;
    }
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
        std::fprintf(stderr, "emag_fontgen: cannot render code %02Xh\n", code);
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const uint8_t byte = bitmap.buffer[y * bitmap.pitch + x / 8];
            if (((byte >> (7 - x % 8)) & 1) == 0)
                continue;
            const int row = BaselineRow - slot->bitmap_top + static_cast<int>(y);
            const int column = slot->bitmap_left + static_cast<int>(x);
            if (row < 0 || row >= CellHeight || column < 0 || column >= CellWidth) {
                std::fprintf(stderr, "emag_fontgen: code %02Xh has a pixel outside the 9x16 cell\n", code);
                return false;
            }
            rows[row] |= static_cast<uint16_t>(0x100 >> column);
        }
    }
    for (int row = 0; row < CellHeight; ++row) {
        const bool eighth = (rows[row] & 0x002) != 0;
        rows[row] &= 0x1FE;
        if (NinthColumnCopiesEighth(code) && eighth)
            rows[row] |= 0x001;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: emag_fontgen FONT.ttf OUT.cpp\n");
        return 2;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "emag_fontgen: FreeType did not start\n");
        return 1;
    }
    FT_Face face;
    if (FT_New_Face(library, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, 0, CellHeight)) {
        std::fprintf(stderr, "emag_fontgen: cannot open %s at %d pixels\n", argv[1], CellHeight);
        FT_Done_FreeType(library);
        return 1;
    }
    static uint16_t glyphs[256][CellHeight];
    bool complete = true;
    for (int code = 0; code < 256; ++code)
        complete = RasteriseGlyph(face, code, glyphs[code]) && complete;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!complete)
        return 1;

    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time by emag_fontgen from Px_IBM_VGA9.ttf (fonts-pc,\n"
                      "// CC BY-SA 4.0, VileR; see FONT-LICENSE). Do not edit.\n"
                      "#include \"platform/render/render.h\"\n\n"
                      "const uint16_t VgaGlyphs[256][GlyphHeight] = {\n");
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "    {");
        for (int row = 0; row < CellHeight; ++row)
            std::fprintf(out, "0x%03X%s", glyphs[code][row], row + 1 < CellHeight ? ", " : "");
        std::fprintf(out, "},  // %02X\n", code);
    }
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
