// The CP437 table against the C library's own converter, and the pictures of the control codes.
#include <gtest/gtest.h>

#include <iconv.h>

#include <set>

#include "platform/cp437.h"

namespace {

// Walks the printable range and the high half one byte at a time through iconv, so that each table
// entry is checked against the C library's IBM437 charset.
TEST(Cp437, AgreesWithTheSystemConverterForTextAndHighCharacters)
{
    // UTF-32LE turns each single input byte into exactly one char32_t. The assert stops the test
    // if the system has no IBM437 converter.
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    ASSERT_NE(converter, iconv_t(-1));
    // The control range below 0x20 is left to the next test, because the table holds pictures
    // there and not the codes themselves.
    for (int character = 0x20; character < 0x100; ++character) {
        if (character == 0x7F)
            continue;
        char in = char(character);
        char32_t out = 0;
        char* inPointer = &in;
        auto* outPointer = reinterpret_cast<char*>(&out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), size_t(-1)) << character;
        EXPECT_EQ(Cp437ToUnicode[character], out) << "character " << character;
    }
    iconv_close(converter);
}

TEST(Cp437, ControlCodesAreThePicturesAndCharacterZeroIsABlank)
{
    EXPECT_EQ(Cp437ToUnicode[0x00], U' ');
    EXPECT_EQ(Cp437ToUnicode[0x01], U'\u263A');
    EXPECT_EQ(Cp437ToUnicode[0x0D], U'\u266A');
    EXPECT_EQ(Cp437ToUnicode[0x1B], U'\u2190');
    EXPECT_EQ(Cp437ToUnicode[0x7F], U'\u2302');
    std::set<char32_t> distinct;
    // The loop starts at 1 because character 0 is a blank, which would duplicate the space at
    // 0x20. That leaves 255 characters that must all differ.
    for (int character = 1; character < 256; ++character) {
        char32_t glyph = Cp437ToUnicode[character];
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "character " << character << " is a control";
        distinct.insert(glyph);
    }
    // 255 distinct glyphs means every character from 1 to 255 has its own code point.
    EXPECT_EQ(distinct.size(), 255u);
}

TEST(Cp437, Utf8RoundTrip)
{
    for (int character = 1; character < 256; ++character) {
        char bytes[4];
        int length = EncodeUtf8(Cp437ToUnicode[character], bytes);
        // The UTF-8 length follows the code point. For example, U+263A is at least 0x800 and so
        // takes 3 bytes.
        EXPECT_EQ(length, Cp437ToUnicode[character] < 0x80 ? 1 : Cp437ToUnicode[character] < 0x800 ? 2 : 3);
        // The reverse mapping must give back each character from 1 up. Character 0 is left out
        // because its blank belongs to 0x20.
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode[character]), character);
    }
}

}  // namespace
