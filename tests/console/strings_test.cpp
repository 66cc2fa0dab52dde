/*
 * Checks the counted string helpers: the length caps of CountedString<N> and String, exact
 * comparison, the 1-based SubString and DeleteChars, PadString, UpperString and NumberToString.
 * Text copies a string's bytes out so that results compare as std::string.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/strings.h"

namespace {

std::string Text(const String& s) { return std::string(s.View()); }

TEST(CountedStrings, AssignmentCutsToTheMaximum)
{
    const CountedString<30> title(std::string(40, 'x'));
    EXPECT_EQ(title.Length, 30);
    const CountedString<70> item(String(std::string(75, 'y')));
    EXPECT_EQ(item.Length, 70);
}

TEST(CountedStrings, ConcatenationCutsAt255)
{
    // Two 200-character strings join to 255; indexing is 1-based, so position 200 holds the last
    // 'a' and 201 the first 'b' that fits.
    const String a(std::string(200, 'a'));
    const String b(std::string(200, 'b'));
    const String joined = a + b;
    EXPECT_EQ(joined.Length, 255);
    EXPECT_EQ(joined[200], 'a');
    EXPECT_EQ(joined[201], 'b');
}

TEST(CountedStrings, EqualityIsExactAndCaseSensitive)
{
    EXPECT_TRUE(String("News") == String("News"));
    EXPECT_FALSE(String("News") == String("NEWS"));
    EXPECT_FALSE(String("NEWS") == String("NEWS "));
    EXPECT_TRUE(UpperString("News") == UpperString("nEWS"));
}

TEST(CountedStrings, SubStringAndDelete)
{
    const String s("abcdef");
    // Start is 1-based and 0 acts as 1; a count running past the end stops at the end, and a start
    // past the length or a zero count gives the empty string.
    EXPECT_EQ(Text(SubString(s, 2, 3)), "bcd");
    EXPECT_EQ(Text(SubString(s, 0, 2)), "ab");
    EXPECT_EQ(Text(SubString(s, 5, 10)), "ef");
    EXPECT_EQ(Text(SubString(s, 7, 1)), "");
    EXPECT_EQ(Text(SubString(s, 2, 0)), "");

    String d("abcdef");
    // Removing 2 from position 2 of "abcdef" takes "bc"; a count past the end removes the rest,
    // while start 0, count 0 or a start past the length change nothing.
    DeleteChars(d, 2, 2);
    EXPECT_EQ(Text(d), "adef");
    DeleteChars(d, 3, 100);
    EXPECT_EQ(Text(d), "ad");
    DeleteChars(d, 0, 1);
    DeleteChars(d, 1, 0);
    DeleteChars(d, 256, 1);
    EXPECT_EQ(Text(d), "ad");
}

TEST(CountedStrings, PadString)
{
    struct Case {
        const char* text;
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc  "}, {"abc", 3, "abc"}, {"abc", 2, "ab"},
        {"abc", 0, ""},      {"", 3, "   "},    {"|08x", 6, "|08x  "},  // colour codes count as characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(PadString(c.text, static_cast<uint8_t>(c.width))), c.expected) << c.text << " to " << c.width;
    EXPECT_EQ(PadString("x", 255).Length, 255);
}

TEST(CountedStrings, UpperStringChangesOnlyLatinLetters)
{
    // Only a to z change; the bytes 81h and E1h, the '~' and the digit pass through unchanged.
    String mixed("Half Blocks, 2x \x81\xE1~z");
    EXPECT_EQ(Text(UpperString(mixed)), "HALF BLOCKS, 2X \x81\xE1~Z");
    EXPECT_EQ(UpperString(String()).Length, 0);
}

TEST(CountedStrings, NumberToString)
{
    EXPECT_EQ(Text(NumberToString(1)), "1");
    EXPECT_EQ(Text(NumberToString(10)), "10");
    EXPECT_EQ(Text(NumberToString(0)), "0");
    EXPECT_EQ(Text(NumberToString(-42)), "-42");
    EXPECT_EQ(Text(NumberToString(INT32_MIN)), "-2147483648");
}

}  // namespace
