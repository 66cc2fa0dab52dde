// The .ans converter where the DOS ANSI driver and libansilove part: the driver's behaviour,
// pinned cell by cell. (ansi_pixels_test.cpp compares everything else with libansilove.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters.h"

namespace {

std::string Esc(const std::string& sequence) { return "\x1b[" + sequence; }

// One converted source: Body holds rows of 80 cells, each a character byte then an attribute byte,
// so a row is 160 bytes and Rows is the body size over 160.
struct Converted {
    bool Ok;
    std::vector<uint8_t> Body;
    bool Ice;
    PackError Error;

    int Rows() const { return int(Body.size() / 160); }
    // Character and attribute of 0-based column x, row y.
    uint8_t Char(int x, int y) const { return Body.at(size_t(y) * 160 + size_t(x) * 2); }
    uint8_t Attr(int x, int y) const { return Body.at(size_t(y) * 160 + size_t(x) * 2 + 1); }
};

Converted Convert(const std::string& source)
{
    // Every field is filled from ConvertAnsi's results with no assertion, so tests can check
    // failures and their error as well.
    Converted result{false, {}, false, {}};
    result.Ok = ConvertAnsi({reinterpret_cast<const uint8_t*>(source.data()), source.size()}, result.Body, result.Ice,
                            result.Error);
    return result;
}

std::string Sauce(bool iceColours, int comments)
{
    std::string block = comments > 0 ? "COMNT" + std::string(size_t(64 * comments), 'c') : "";
    // 7 bytes of signature, 87 of blank text fields, 2 type bytes and 8 of type information come
    // before the comment count, the flags byte and 22 of filler, making 128; any comment block
    // goes in front.
    std::string sauce = "SAUCE00" + std::string(87, ' ');
    sauce += char(1);  // character data
    sauce += char(1);  // ANSI
    sauce += std::string(8, '\0');
    sauce += char(comments);
    sauce += char(iceColours ? 1 : 0);
    sauce += std::string(22, '\0');
    return block + sauce;
}

TEST(AnsiDriver, ControlCharactersActAsOnTheConsole)
{
    const Converted cr = Convert("abc\rX");  // libansilove ignores a lone CR
    EXPECT_EQ(cr.Char(0, 0), 'X');
    EXPECT_EQ(cr.Char(1, 0), 'b');

    const Converted lf = Convert("abc\nd");  // LF moves down and keeps the column
    ASSERT_EQ(lf.Rows(), 2);
    EXPECT_EQ(lf.Char(3, 1), 'd');
    EXPECT_EQ(lf.Char(0, 1), ' ');

    // Backspace steps back one column, so X lands on b; BEL writes nothing, so Y takes the next
    // column.
    const Converted backspaceBell = Convert("ab\bX\x07Y");
    EXPECT_EQ(backspaceBell.Char(0, 0), 'a');
    EXPECT_EQ(backspaceBell.Char(1, 0), 'X');
    EXPECT_EQ(backspaceBell.Char(2, 0), 'Y');
    EXPECT_EQ(backspaceBell.Char(3, 0), ' ');
}

TEST(AnsiDriver, TabWritesBlanksInTheAttributeToTheNextMultipleOfEight)
{
    // 44m makes the attribute 17h, blue behind the default grey. "ab" fills columns 0 and 1, so
    // the TAB blanks 2 to 7 in 17h; after 0m and the c, the 69 dots fill 9 to 77.
    const Converted tab = Convert(Esc("44m") + "ab\tc" + Esc("0m") + std::string(69, '.') + "\tz");
    for (int x = 2; x < 8; ++x) {
        EXPECT_EQ(tab.Char(x, 0), ' ') << x;
        EXPECT_EQ(tab.Attr(x, 0), 0x17) << x;
    }
    EXPECT_EQ(tab.Char(8, 0), 'c');
    // From column 78 (0-based) a TAB writes two blanks, and the wrap takes the next character to row 2.
    EXPECT_EQ(tab.Char(79, 0), ' ');
    EXPECT_EQ(tab.Char(0, 1), 'z');
}

TEST(AnsiDriver, CursorMovesStopAtTheLastColumnAndCountZeroAsOne)
{
    const Converted forward = Convert(Esc("100C") + "x" + "y");  // libansilove goes to column 81
    EXPECT_EQ(forward.Char(79, 0), 'x');
    EXPECT_EQ(forward.Char(0, 1), 'y');

    // A row or column of 0 counts as 1, and column 200 stops at 80, which is column 79 counted
    // from 0.
    const Converted position = Convert(Esc("3;1H") + Esc("0;0H") + "a" + Esc("2;200H") + "b");
    EXPECT_EQ(position.Char(0, 0), 'a');
    EXPECT_EQ(position.Char(79, 1), 'b');

    // =7l turns wrapping off: the 85 w and the ! all stay on row 0, each written over column 79,
    // so the ! is the one left there.
    const Converted noWrap = Convert(Esc("=7l") + std::string(85, 'w') + "!");
    ASSERT_EQ(noWrap.Rows(), 1);
    EXPECT_EQ(noWrap.Char(79, 0), '!');
}

TEST(AnsiDriver, RenditionsFollowTheDriversAttributeMasks)
{
    struct Case {
        const char* name;
        std::string renditions;
        uint8_t attribute;
    };
    // Worked: 33;41 gives 46h (ANSI yellow is attribute colour 6, red is 4), and underline sets
    // the foreground to blue, 41h; 1;5;33;44 gives 9Eh and conceal keeps only 88h; reverse keeps
    // the bright bit, 70h plus 08h.
    const Case cases[] = {
        {"reverse is black on grey", Esc("1;31;44m") + Esc("7m"), 0x78},
        {"underline is a blue foreground", Esc("33;41m") + Esc("4m"), 0x41},
        {"concealed keeps only bright and blink", Esc("1;5;33;44m") + Esc("8m"), 0x88},
        {"27 is unknown to the driver", Esc("7m") + Esc("27m"), 0x70},
        {"an empty rendition resets", Esc("1;33;44m") + Esc("m"), 0x07},
        {"bright twice stays bright", Esc("1m") + Esc("1m") + Esc("32m"), 0x0A},
        {"blink twice stays one bit", Esc("5;5m") + Esc("41m"), 0xC7},
        {"unknown values change nothing", Esc("36;42m") + Esc("2;3;22;39;49;90m"), 0x23},
    };
    for (const Case& c : cases) {
        const Converted art = Convert(c.renditions + "x");
        ASSERT_TRUE(art.Ok) << c.name;
        EXPECT_EQ(art.Attr(0, 0), c.attribute) << c.name;
    }
}

TEST(AnsiDriver, ErasingUsesTheAttributeInForce)
{
    // "ab" is written in 07h; after 41m, K erases from the cursor at column 2 to the row's end in
    // 47h and leaves column 1 alone.
    const Converted line = Convert("ab" + Esc("41m") + Esc("K"));
    ASSERT_EQ(line.Rows(), 1);
    EXPECT_EQ(line.Attr(1, 0), 0x07);
    for (int x = 2; x < 80; ++x)
        EXPECT_EQ(line.Attr(x, 0), 0x47) << x;

    // Clearing also homes the cursor and drops the old rows, so only the row holding "new"
    // remains, and its blanks carry 17h.
    const Converted page = Convert("old\r\nold\r\n" + Esc("44m") + Esc("J") + "new");  // any J clears
    ASSERT_EQ(page.Rows(), 1);
    EXPECT_EQ(page.Char(0, 0), 'n');
    EXPECT_EQ(page.Attr(0, 0), 0x17);
    EXPECT_EQ(page.Char(3, 0), ' ');
    EXPECT_EQ(page.Attr(3, 0), 0x17);
}

TEST(AnsiDriver, UnknownCommandsAreWrittenAsCharacters)
{
    // Only the X of 5X reaches a cell; the quoted p sequence and the 6n query draw nothing, since
    // y lands in the next column.
    const Converted art = Convert(Esc("5X") + Esc("\"quoted;text\";13p") + Esc("6n") + "y");
    EXPECT_EQ(art.Char(0, 0), 'X');
    EXPECT_EQ(art.Char(1, 0), 'y');
}

TEST(AnsiDriver, RowsComeFromTheWrittenExtent)
{
    // Rows count up to the last row written: trailing line ends and a bare cursor move add none,
    // 408 moves down and then x give row 409, and 80 characters ending exactly at the edge still
    // make one row.
    EXPECT_EQ(Convert("one\r\ntwo\r\n\r\n\r\n").Rows(), 2);
    EXPECT_EQ(Convert("x" + Esc("30B")).Rows(), 1);
    EXPECT_EQ(Convert(Esc("408B") + "x").Rows(), 409);
    EXPECT_EQ(Convert("").Rows(), 0);
    EXPECT_EQ(Convert(std::string(80, 'x')).Rows(), 1);

    // One more row down puts x on row 410, past the limit.
    const Converted tooLong = Convert(Esc("409B") + "x");
    EXPECT_FALSE(tooLong.Ok);
    EXPECT_EQ(Describe(tooLong.Error), "the art is longer than 409 rows");
}

TEST(AnsiDriver, EndOfArtAndSauceAreNotDrawn)
{
    // A ^Z ends the art even inside an unfinished escape sequence, so "more" is never drawn.
    const Converted stopped = Convert("ab" + Esc("1;3\x1a") + "more");
    ASSERT_EQ(stopped.Rows(), 1);
    EXPECT_EQ(stopped.Char(2, 0), ' ');

    for (const int comments : {0, 1, 3}) {
        const Converted withoutEof = Convert("art" + Sauce(false, comments));  // no ^Z before SAUCE
        ASSERT_TRUE(withoutEof.Ok) << comments;
        // With 0, 1 or 3 comment lines the SAUCE trailer is stripped: only "art" is drawn, on one
        // row.
        EXPECT_EQ(withoutEof.Rows(), 1) << comments;
        EXPECT_EQ(withoutEof.Char(3, 0), ' ') << comments;
        EXPECT_FALSE(withoutEof.Ice);
    }
    // 5;41m gives 80h plus 40h plus the default 07h, which is C7h.
    const Converted ice = Convert(Esc("5;41m") + "i" + "\x1a" + Sauce(true, 0));
    EXPECT_TRUE(ice.Ice);
    EXPECT_EQ(ice.Attr(0, 0), 0xC7);  // the blink bit either way: iCE only says how it shows
}

}  // namespace
