// Rasterises the VGA font (a TrueType outline of the VGA's 9x16 ROM font) into the glyph table
// the window host and the picture writer carry: one 9-bit row mask per scan line, 16 lines per
// character, for all 256 code page 437 characters; and the code page's map to Unicode.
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

namespace {

constexpr int CellWidth = 9;
constexpr int CellHeight = 16;
constexpr int BaselineRow = 12;

// Code page 437 to the Unicode code points the font names its glyphs by. The control codes are
// the pictures the VGA shows for them (smileys, card suits, arrows).
constexpr uint32_t CodePage437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

bool NinthColumnCopiesEighth(int code) { return code >= 0xC0 && code <= 0xDF; }

// Draws one character into rows of 9-bit masks, bit 8 the leftmost column.
bool RasteriseGlyph(FT_Face face, int code, uint16_t rows[CellHeight]) {
    std::memset(rows, 0, sizeof(uint16_t) * CellHeight);
    FT_UInt glyphIndex = FT_Get_Char_Index(face, CodePage437[code]);
    if (glyphIndex == 0) {
        std::fprintf(stderr, "emag_fontgen: the font has no glyph for U+%04X (code %02Xh)\n",
                     CodePage437[code], code);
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
            if (((byte >> (7 - x % 8)) & 1) == 0) continue;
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
        if (NinthColumnCopiesEighth(code) && eighth) rows[row] |= 0x001;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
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
    for (int code = 0; code < 256; ++code) complete = RasteriseGlyph(face, code, glyphs[code]) && complete;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!complete) return 1;

    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out,
                 "// Generated at build time by emag_fontgen from Px_IBM_VGA9.ttf (fonts-pc,\n"
                 "// CC BY-SA 4.0, VileR; see FONT-LICENSE). Do not edit.\n"
                 "#include \"platform/window/render.h\"\n\n"
                 "const uint16_t VgaGlyphs[256][GlyphHeight] = {\n");
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "    {");
        for (int row = 0; row < CellHeight; ++row)
            std::fprintf(out, "0x%03X%s", glyphs[code][row], row + 1 < CellHeight ? ", " : "");
        std::fprintf(out, "},  // %02X\n", code);
    }
    std::fprintf(out, "};\n\nconst uint16_t CodePage437Unicode[256] = {\n");
    for (int code = 0; code < 256; code += 8) {
        std::fprintf(out, "   ");
        for (int i = code; i < code + 8; ++i) std::fprintf(out, " 0x%04X,", CodePage437[i]);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
