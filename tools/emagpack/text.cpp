#include "converters.h"

#include <cstdio>

#include "cp437.h"

namespace {

int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// One line's characters as code page 437 bytes.
bool LineBytes(std::string_view line, bool utf8, std::string& bytes, std::string& reason)
{
    if (!utf8) {
        bytes.assign(line);
        return true;
    }
    std::u32string decoded;
    DecodeUtf8(line, decoded);  // valid: the whole text was
    bytes.clear();
    for (const char32_t c : decoded) {
        const int b = Cp437FromUnicode(c);
        if (b < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            reason = std::string("the character ") + code + " has no code page 437 form";
            return false;
        }
        bytes.push_back(char(b));
    }
    return true;
}

// Lays out one line as a row of cells; attribute carries on from line to line.
bool LayOutLine(std::string_view line, uint8_t& attribute, uint8_t* row, std::string& reason)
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
    const auto* c = reinterpret_cast<const uint8_t*>(line.data());
    const size_t n = line.size();
    for (size_t i = 0; i < n;) {
        if (c[i] == '|') {
            if (i + 1 < n && c[i + 1] == '|') {
                if (!put('|'))
                    return false;
                i += 2;
            } else if (i + 2 < n && IsDigit(c[i + 1]) && IsDigit(c[i + 2])) {
                attribute = uint8_t((c[i + 1] - '0') * 10 + (c[i + 2] - '0'));
                i += 3;
            } else if (i + 3 < n && c[i + 1] == '$' && HexValue(c[i + 2]) >= 0 && HexValue(c[i + 3]) >= 0) {
                attribute = uint8_t(HexValue(c[i + 2]) * 16 + HexValue(c[i + 3]));
                i += 4;
            } else {
                reason = "\"|\" must be followed by two digits, by \"$\" and two hex digits, or by \"|\"";
                return false;
            }
        } else if (c[i] == '\t') {
            do {
                if (!put(' '))
                    return false;
            } while (column % 8 != 0);
            ++i;
        } else if (c[i] == '\r') {
            reason = "a carriage return inside a line";
            return false;
        } else {
            if (!put(c[i]))
                return false;
            ++i;
        }
    }
    for (; column < BodyColumns; ++column) {
        row[column * 2] = ' ';
        row[column * 2 + 1] = attribute;
    }
    return true;
}

}  // namespace

bool ConvertText(std::span<const uint8_t> source, std::vector<uint8_t>& body, std::string& error)
{
    std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
    std::u32string ignored;
    const bool utf8 = DecodeUtf8(text, ignored);
    if (utf8 && text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    body.clear();
    uint8_t attribute = 0x07;
    std::string bytes;
    std::string reason;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && line.ends_with('\r'))
            line.remove_suffix(1);
        start = end + 1;
        ++lineNumber;

        if (lineNumber > MaxBodyRows) {
            error = "line " + std::to_string(lineNumber) + ": more than 409 rows";
            return false;
        }
        body.resize(body.size() + size_t(BodyColumns) * 2);
        uint8_t* row = body.data() + body.size() - size_t(BodyColumns) * 2;
        if (!LineBytes(line, utf8, bytes, reason) || !LayOutLine(bytes, attribute, row, reason)) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    return true;
}
