/*
 * Turns a text file into a record body. Each line becomes one row of cells, with two bytes per
 * cell (character, then attribute), padded with spaces to the full width. ConvertText decides once
 * whether the whole file is UTF-8 and drops a UTF-8 byte order mark. LineUnits then maps each line
 * to code page 437 units, with TAB and CR as negative markers, and LayOutLine places them, acting
 * on | colour codes and tab stops. The attribute set by one line carries into the next, starting
 * at 0x07, and the first failing line is reported with its number.
 */
#include "converters.h"

#include <cstdio>

#include "cp437.h"
#include "lines.h"

namespace {

// Gives the digit's value, or -1 for anything else, so a caller can test both digits of a |$ code
// before using either.
int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// A line as cells to lay out: code page 437 bytes, or one of these for the line's own TAB and
// CR (which a UTF-8 glyph such as U+25CB or U+266A must not be taken for).
constexpr int NoForm = -1;
constexpr int TabUnit = -2;
constexpr int CarriageReturnUnit = -3;

int UnitOf(char32_t c, bool utf8)
{
    if (c == '\t')
        return TabUnit;
    if (c == '\r')
        return CarriageReturnUnit;
    // In byte mode the byte itself is the unit, 0 to 255.
    return utf8 ? Cp437FromUnicode(c) : int(c);
}

bool LineUnits(std::string_view line, bool utf8, std::vector<int>& units, std::string& reason)
{
    units.clear();
    std::u32string decoded;
    if (utf8)
        DecodeUtf8(line, decoded);  // valid: the whole text was
    else
        decoded.assign(line.begin(), line.end());
    for (char32_t c : decoded) {
        // char may be signed, so a byte such as 0xB0 widens to a large value; the cast brings it
        // back into 0 to 255.
        if (!utf8)
            c = uint8_t(c);
        const int unit = UnitOf(c, utf8);
        // The reason names the code point, for example U+20AC, and the rest of the line is not
        // looked at.
        if (unit == NoForm) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            reason = std::string("the character ") + code + " has no code page 437 form";
            return false;
        }
        units.push_back(unit);
    }
    return true;
}

// Lays out one line as a row of cells; attribute carries on from line to line.
bool LayOutLine(const std::vector<int>& units, uint8_t& attribute, uint8_t* row, std::string& reason)
{
    int column = 0;
    auto put = [&](uint8_t character) {
        if (column == BodyColumns) {
            reason = "a line of more than 80 cells";
            return false;
        }
        row[column * 2] = character;
        row[column * 2 + 1] = attribute;
        ++column;
        return true;
    };
    // Reading past the end yields 0, which is neither a digit, '$' nor '|'. So a | at the end of a
    // line, or one with too few digits, fails with the reason below.
    auto unit = [&](size_t i) { return i < units.size() ? units[i] : 0; };
    const size_t n = units.size();
    for (size_t i = 0; i < n;) {
        if (unit(i) == '|') {
            if (unit(i + 1) == '|') {
                if (!put('|'))
                    return false;
                i += 2;
            } else if (IsDigit(unit(i + 1)) && IsDigit(unit(i + 2))) {
                // Two decimal digits: |12 gives attribute 12 (0x0C), and |99 gives 99.
                attribute = uint8_t((unit(i + 1) - '0') * 10 + (unit(i + 2) - '0'));
                i += 3;
            } else if (unit(i + 1) == '$' && HexValue(unit(i + 2)) >= 0 && HexValue(unit(i + 3)) >= 0) {
                // |$1F gives 1*16 + 15 = 31 (0x1F), and upper or lower case hex both work.
                attribute = uint8_t(HexValue(unit(i + 2)) * 16 + HexValue(unit(i + 3)));
                i += 4;
            } else {
                reason = "\"|\" must be followed by two digits, by \"$\" and two hex digits, or by \"|\"";
                return false;
            }
        } else if (unit(i) == TabUnit) {
            // Writes spaces up to the next multiple of 8: from column 5 it writes 3, and from
            // column 0 a full 8. Each space counts against the row's width.
            do {
                if (!put(' '))
                    return false;
            } while (column % 8 != 0);
            ++i;
        } else if (unit(i) == CarriageReturnUnit) {
            reason = "a carriage return inside a line";
            return false;
        } else {
            if (!put(uint8_t(unit(i))))
                return false;
            ++i;
        }
    }
    // The rest of the row is padded with spaces in the attribute in force at the line's end.
    for (; column < BodyColumns; ++column) {
        row[column * 2] = ' ';
        row[column * 2 + 1] = attribute;
    }
    return true;
}

}  // namespace

bool ConvertText(std::span<const uint8_t> source, std::vector<uint8_t>& body, PackError& error)
{
    std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
    std::u32string ignored;
    // UTF-8 is chosen only when all of the file decodes; otherwise every byte is taken as code
    // page 437.
    const bool utf8 = DecodeUtf8(text, ignored);
    if (utf8 && text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    body.clear();
    uint8_t attribute = 0x07;
    std::vector<int> units;
    std::string reason;
    int lineNumber = 0;
    size_t start = 0;
    std::string_view line;
    while (TakeLine(text, start, line)) {
        ++lineNumber;

        // The check comes before the row is added, so the body never holds more than MaxBodyRows
        // rows.
        if (lineNumber > MaxBodyRows) {
            error.Line = lineNumber;
            error.Reason = "more than 409 rows";
            return false;
        }
        body.resize(body.size() + size_t(BodyColumns) * 2);
        // The pointer is taken after the resize, which may move the buffer.
        uint8_t* row = body.data() + body.size() - size_t(BodyColumns) * 2;
        if (!LineUnits(line, utf8, units, reason) || !LayOutLine(units, attribute, row, reason)) {
            error.Line = lineNumber;
            error.Reason = reason;
            return false;
        }
    }
    return true;
}
