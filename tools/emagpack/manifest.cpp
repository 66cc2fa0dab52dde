/*
 * Parses the manifest line by line into ManifestEntry records. Each line is split into bare or
 * quoted tokens, and a # outside quotes ends it. A line with any tokens must hold exactly four:
 * category, source path, and title and author, which are converted from UTF-8 to code page 437.
 * The first fault stops the parse with its line number. Blank and comment-only lines still count
 * toward line numbers but yield no entry.
 */
#include "manifest.h"

#include "articles/format.h"
#include "cp437.h"
#include "lines.h"

namespace {

struct Token {
    std::string Text;
    bool Quoted;
};

// A carriage return anywhere inside a line counts as a blank and separates tokens, just as a space
// does.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into tokens; a # outside quotes ends the line.
bool SplitLine(std::string_view line, std::vector<Token>& tokens, std::string& reason)
{
    tokens.clear();
    size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#')
            return true;
        // A token is quoted only when it starts with a double quote; a quote later in a bare token
        // is an ordinary character.
        Token token{"", line[i] == '"'};
        if (token.Quoted) {
            ++i;
            while (true) {
                if (i == line.size()) {
                    reason = "a quoted text without its closing \"";
                    return false;
                }
                const char c = line[i++];
                if (c == '"')
                    break;
                // The backslash is dropped and the next character is kept: the quoted text a\"b
                // yields a"b.
                if (c == '\\') {
                    if (i == line.size() || (line[i] != '"' && line[i] != '\\')) {
                        reason = "an escape other than \\\" or \\\\ in a quoted text";
                        return false;
                    }
                    token.Text.push_back(line[i++]);
                } else {
                    token.Text.push_back(c);
                }
            }
            // A closing quote must be followed by a blank, a # or the line's end, so "x"y is
            // refused instead of being read as two tokens.
            if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
                reason = "no blank after a quoted text";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i]) && line[i] != '#')
                token.Text.push_back(line[i++]);
        }
        tokens.push_back(std::move(token));
    }
}

bool ParseCategory(const Token& token, uint8_t& category, std::string& reason)
{
    int value = 0;
    // Allowing at most three digits keeps stoi far from overflow, and values 256 to 999 then fail
    // the range check; a quoted number is refused too.
    const bool digits = !token.Quoted && !token.Text.empty() && token.Text.size() <= 3 &&
                        token.Text.find_first_not_of("0123456789") == std::string::npos;
    if (digits)
        value = std::stoi(token.Text);
    if (!digits || value > 255) {
        reason = "the category \"" + token.Text + "\" is not a number from 0 to 255";
        return false;
    }
    category = uint8_t(value);
    return true;
}

// A quoted UTF-8 text as code page 437 bytes, at most maxLength of them.
bool ConvertName(const Token& token, const char* what, int maxLength, std::string& bytes, std::string& reason)
{
    if (!token.Quoted) {
        reason = std::string("the ") + what + " must be written in double quotes";
        return false;
    }
    std::u32string decoded;
    if (!DecodeUtf8(token.Text, decoded)) {
        reason = std::string("the ") + what + " is not valid UTF-8";
        return false;
    }
    bytes.clear();
    for (const char32_t c : decoded) {
        // Control characters and DEL are refused here, because Cp437FromUnicode would pass control
        // characters through as their own byte.
        const int b = c < 0x20 || c == 0x7F ? -1 : Cp437FromUnicode(c);
        if (b < 0) {
            reason = std::string("the ") + what + " holds a character with no code page 437 form";
            return false;
        }
        bytes.push_back(char(b));
    }
    // The limit counts code page 437 bytes, one for each decoded character, so a two-byte UTF-8
    // character counts as one.
    if (int(bytes.size()) > maxLength) {
        reason = std::string("the ") + what + " has " + std::to_string(bytes.size()) + " characters, more than " +
                 std::to_string(maxLength);
        return false;
    }
    return true;
}

bool ParseEntry(const std::vector<Token>& tokens, ManifestEntry& entry, std::string& reason)
{
    if (tokens.size() != 4) {
        reason = "expected CATEGORY SOURCE \"TITLE\" \"AUTHOR\", found " + std::to_string(tokens.size()) +
                 (tokens.size() == 1 ? " field" : " fields");
        return false;
    }
    if (!ParseCategory(tokens[0], entry.Category, reason))
        return false;
    entry.Source = tokens[1].Text;
    if (entry.Source.empty()) {
        reason = "an empty source path";
        return false;
    }
    // The author is only checked once the title has passed, so reason holds the first fault.
    return ConvertName(tokens[2], "title", TitleMax, entry.Title, reason) &&
           ConvertName(tokens[3], "author", AuthorMax, entry.Author, reason);
}

}  // namespace

bool ParseManifest(std::string_view text, std::vector<ManifestEntry>& entries, PackError& error)
{
    entries.clear();
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<Token> tokens;
    std::string reason;
    int lineNumber = 0;
    size_t start = 0;
    std::string_view line;
    while (TakeLine(text, start, line)) {
        ++lineNumber;

        // The entry keeps its line number so that later steps can point back to the manifest.
        ManifestEntry entry{lineNumber, 0, "", "", ""};
        if (!SplitLine(line, tokens, reason) || (!tokens.empty() && !ParseEntry(tokens, entry, reason))) {
            error.Line = lineNumber;
            error.Reason = reason;
            return false;
        }
        if (tokens.empty())
            continue;
        // Checked before each push, so the error points at the line of the first record past the
        // limit.
        if (entries.size() == size_t(MaxArticles)) {
            error.Line = lineNumber;
            error.Reason = "more than 255 records";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) {
        error.Line = 0;
        error.Reason = "the manifest lists no records";
        return false;
    }
    return true;
}
