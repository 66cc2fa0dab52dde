// ANSI art as the DOS ANSI driver draws it, on a page of 80 columns that grows downwards.
//
//   ESC [ n A / B / C / D   cursor up / down / forward / back by n (at least 1); stops at row 1
//                           and at columns 1 and 80; down is unbounded
//   ESC [ r ; c H  (or f)   cursor to row r, column c of the art (0 counts as 1)
//   ESC [ s / u             save / restore the cursor position
//   ESC [ ... m             renditions: 0 grey on black, 1 bright, 4 blue (underline), 5 blink,
//                           7 black on grey, 8 concealed, 30-37 foreground, 40-47 background
//   ESC [ n J               clears the page (any n) with the attribute and homes the cursor
//   ESC [ K                 erases to the end of the row with the attribute
//   ESC [ = 7 h / l         wrap at column 80 on / off
//   other final characters  written as characters, as the driver does; n, R, p, q do nothing
//   CR column 1; LF next row, same column; BS one column back; BEL nothing; TAB blanks to the
//   next multiple of 8 (DOS expands it before the driver sees it); ^Z ends the art.
#include <cstring>

#include "converters.h"
#include "platform/vga.h"

namespace {

constexpr uint8_t Blank = ' ';
constexpr uint8_t StartAttribute = 0x07;
constexpr int LastColumn = BodyColumns - 1;
constexpr int ScreenRows = 25;
constexpr int MaxParameters = 16;
constexpr int MaxParameterValue = 9999;
constexpr int MaxCursorRow = 65535;
constexpr uint8_t Escape = 0x1B;
constexpr uint8_t EndOfFile = 0x1A;

// An SGR value and what it does to the attribute: attribute = (attribute & Keep) | Set.
struct Rendition {
    uint8_t Value;
    uint8_t Keep;
    uint8_t Set;
};
constexpr Rendition FixedRenditions[] = {
    {0, 0x00, 0x07}, {1, 0xFF, 0x08}, {4, 0xF8, 0x01}, {5, 0xFF, 0x80}, {7, 0xF8, 0x70}, {8, 0x88, 0x00},
};

enum class ParseState : uint8_t { Text, Escape, Parameters, Quoted };

struct Canvas {
    std::vector<uint8_t> Cells;  // whole rows, as many as have been touched
    int Extent = 0;              // rows up to the last one written
    int Row = 0;
    int Column = 0;
    int SavedRow = 0;
    int SavedColumn = 0;
    uint8_t Attribute = StartAttribute;
    bool Wrap = true;
    bool TooLong = false;
};

// The cells of a row, growing the page to it; nullptr (and TooLong) past the last body row.
uint8_t* RowCells(Canvas& canvas, int row)
{
    if (row >= MaxBodyRows) {
        canvas.TooLong = true;
        return nullptr;
    }
    const size_t needed = size_t(row + 1) * BodyColumns * 2;
    while (canvas.Cells.size() < needed) {
        canvas.Cells.push_back(Blank);
        canvas.Cells.push_back(StartAttribute);
    }
    return canvas.Cells.data() + size_t(row) * BodyColumns * 2;
}

void FillRow(Canvas& canvas, int row, int fromColumn, uint8_t attribute)
{
    if (uint8_t* cells = RowCells(canvas, row)) {
        for (int column = fromColumn; column < BodyColumns; ++column) {
            cells[column * 2] = Blank;
            cells[column * 2 + 1] = attribute;
        }
    }
}

void PutCharacter(Canvas& canvas, uint8_t character)
{
    uint8_t* cells = RowCells(canvas, canvas.Row);
    if (cells == nullptr)
        return;
    cells[canvas.Column * 2] = character;
    cells[canvas.Column * 2 + 1] = canvas.Attribute;
    if (canvas.Row + 1 > canvas.Extent)
        canvas.Extent = canvas.Row + 1;
    if (canvas.Column < LastColumn) {
        ++canvas.Column;
    } else if (canvas.Wrap) {
        canvas.Column = 0;
        ++canvas.Row;
    }
}

void OutputByte(Canvas& canvas, uint8_t byte)
{
    switch (byte) {
    case '\r': canvas.Column = 0; break;
    case '\n':
        if (canvas.Row < MaxCursorRow)
            ++canvas.Row;
        break;
    case 0x07: break;
    case 0x08:
        if (canvas.Column > 0)
            --canvas.Column;
        break;
    case '\t':
        for (int blanks = 8 - canvas.Column % 8; blanks > 0; --blanks)
            PutCharacter(canvas, Blank);
        break;
    default: PutCharacter(canvas, byte); break;
    }
}

void SelectRenditions(Canvas& canvas, const int* parameters, int count)
{
    for (int i = 0; i < count; ++i) {
        const int value = parameters[i];
        if (value >= 30 && value <= 37) {
            canvas.Attribute = uint8_t((canvas.Attribute & 0xF8) | VgaColourOfAnsi[value - 30]);
        } else if (value >= 40 && value <= 47) {
            canvas.Attribute = uint8_t((canvas.Attribute & 0x8F) | (VgaColourOfAnsi[value - 40] << 4));
        } else {
            for (const Rendition& rendition : FixedRenditions) {
                if (rendition.Value == value)
                    canvas.Attribute = uint8_t((canvas.Attribute & rendition.Keep) | rendition.Set);
            }
        }
    }
}

void ClearPage(Canvas& canvas)
{
    for (size_t i = 0; i < canvas.Cells.size(); i += 2) {
        canvas.Cells[i] = Blank;
        canvas.Cells[i + 1] = StartAttribute;
    }
    for (int row = 0; row < ScreenRows; ++row)
        FillRow(canvas, row, 0, canvas.Attribute);
    canvas.Extent = 0;
    canvas.Row = 0;
    canvas.Column = 0;
}

// Runs the command named by final with its parameters (missing ones are 0).
void RunCommand(Canvas& canvas, uint8_t final, const int* parameters, int count)
{
    const int first = parameters[0];
    const int steps = first == 0 ? 1 : first;
    switch (final) {
    case 'A': canvas.Row = canvas.Row > steps ? canvas.Row - steps : 0; break;
    case 'B': canvas.Row = canvas.Row + steps < MaxCursorRow ? canvas.Row + steps : MaxCursorRow; break;
    case 'C': canvas.Column = canvas.Column + steps < LastColumn ? canvas.Column + steps : LastColumn; break;
    case 'D': canvas.Column = canvas.Column > steps ? canvas.Column - steps : 0; break;
    case 'H':
    case 'f': {
        const int row = first == 0 ? 1 : first;
        const int column = count > 1 && parameters[1] > 0 ? parameters[1] : 1;
        canvas.Row = row - 1;
        canvas.Column = column > BodyColumns ? LastColumn : column - 1;
        break;
    }
    case 's':
        canvas.SavedRow = canvas.Row;
        canvas.SavedColumn = canvas.Column;
        break;
    case 'u':
        canvas.Row = canvas.SavedRow;
        canvas.Column = canvas.SavedColumn;
        break;
    case 'm': SelectRenditions(canvas, parameters, count); break;
    case 'J': ClearPage(canvas); break;
    case 'K':
        FillRow(canvas, canvas.Row, canvas.Column, canvas.Attribute);
        if (!canvas.TooLong && canvas.Row + 1 > canvas.Extent)
            canvas.Extent = canvas.Row + 1;
        break;
    case 'h':
    case 'l':
        if (first == 7)
            canvas.Wrap = final == 'h';
        break;
    case 'n':
    case 'R':
    case 'p':
    case 'q': break;
    default: OutputByte(canvas, final); break;
    }
}

}  // namespace

namespace {

constexpr size_t SauceBytes = 128;

// The 128-byte SAUCE record at the end of the file, or nullptr.
const uint8_t* SauceRecord(std::span<const uint8_t> source)
{
    if (source.size() < SauceBytes)
        return nullptr;
    const uint8_t* sauce = source.data() + source.size() - SauceBytes;
    return std::memcmp(sauce, "SAUCE", 5) == 0 ? sauce : nullptr;
}

}  // namespace

size_t ArtBytes(std::span<const uint8_t> source)
{
    const uint8_t* sauce = SauceRecord(source);
    if (sauce == nullptr)
        return source.size();
    size_t end = source.size() - SauceBytes;
    const size_t comments = sauce[104];
    const size_t block = 5 + 64 * comments;
    if (comments > 0 && end >= block && std::memcmp(source.data() + end - block, "COMNT", 5) == 0)
        end -= block;
    return end;
}

bool SauceIceColours(std::span<const uint8_t> source)
{
    const uint8_t* sauce = SauceRecord(source);
    const uint8_t characterData = 1;
    return sauce != nullptr && sauce[94] == characterData && (sauce[105] & 0x01) != 0;
}

bool ConvertAnsi(std::span<const uint8_t> source, std::vector<uint8_t>& body, bool& iceColours, PackError& error)
{
    Canvas canvas;
    ParseState state = ParseState::Text;
    int parameters[MaxParameters] = {};
    int count = 0;
    uint8_t quote = 0;

    const size_t length = ArtBytes(source);
    for (size_t i = 0; i < length && !canvas.TooLong; ++i) {
        const uint8_t byte = source[i];
        if (byte == EndOfFile)
            break;  // DOS stops reading the file here, whatever the driver is in the middle of
        switch (state) {
        case ParseState::Text:
            if (byte == Escape)
                state = ParseState::Escape;
            else
                OutputByte(canvas, byte);
            break;
        case ParseState::Escape:
            if (byte == '[') {
                std::memset(parameters, 0, sizeof parameters);
                count = 1;
                state = ParseState::Parameters;
            } else if (byte != Escape) {
                state = ParseState::Text;
                --i;  // the byte after a lone ESC is ordinary text
            }
            break;
        case ParseState::Parameters:
            if (byte >= '0' && byte <= '9') {
                int& value = parameters[count - 1];
                value = value * 10 + (byte - '0');
                if (value > MaxParameterValue)
                    value = MaxParameterValue;
            } else if (byte == ';') {
                if (count < MaxParameters)
                    parameters[count++] = 0;
            } else if (byte == '"' || byte == '\'') {
                quote = byte;
                state = ParseState::Quoted;
            } else if (byte != '=' && byte != '?') {
                RunCommand(canvas, byte, parameters, count);
                state = ParseState::Text;
            }
            break;
        case ParseState::Quoted:
            if (byte == quote)
                state = ParseState::Parameters;
            break;
        }
    }
    if (canvas.TooLong) {
        error.Reason = "the art is longer than 409 rows";
        return false;
    }
    canvas.Cells.resize(size_t(canvas.Extent) * BodyColumns * 2);
    body = std::move(canvas.Cells);
    iceColours = SauceIceColours(source);
    return true;
}
