#include "fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "console/console.h"

InIssueDirectory::InIssueDirectory() : Folder("shell") { headless::Reset(); }

bool Shows(int x, int y, const std::string& text, uint8_t attribute)
{
    if (headless::TextAt(x, y, int(text.size())) != text)
        return false;
    for (int i = 0; i < int(text.size()); ++i) {
        if (headless::AttrAt(x + i, y) != attribute)
            return false;
    }
    return true;
}

bool PaletteIsSaved() { return std::memcmp(Dac, SavedPalette, sizeof SavedPalette) == 0; }

bool PaletteIsBlack()
{
    for (int entry = 1; entry < 256; ++entry) {
        if (Dac[entry].Red || Dac[entry].Green || Dac[entry].Blue)
            return false;
    }
    return true;
}

int ListRow(const ScreenLayout& screen, int entry) { return screen.List.FirstRow + entry - 1; }

int LeaveRow(const ScreenLayout& screen, int listed)
{
    return screen.Leave.Y != 0 ? screen.Leave.Y : ListRow(screen, listed) + 2;
}

namespace {

std::string Padded(const std::string& text, int width)
{
    return int(text.size()) < width ? text + std::string(width - text.size(), ' ') : text;
}

::testing::AssertionResult ShowsAt(int x, int y, const std::string& text, uint8_t attribute)
{
    if (Shows(x, y, text, attribute))
        return ::testing::AssertionSuccess();
    std::string attributes;
    for (int i = 0; i < int(text.size()); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", headless::AttrAt(x + i, y));
        attributes += hex;
    }
    char wanted[4];
    std::snprintf(wanted, sizeof wanted, "%02X", attribute);
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") shows \""
                                         << headless::TextAt(x, y, int(text.size())) << "\" in" << attributes
                                         << ", not \"" << text << "\" in " << wanted;
}

uint8_t AttributeOf(const ScreenLayout& screen, Look look)
{
    return look == Highlighted ? screen.HiAttr : screen.LoAttr;
}

}  // namespace

::testing::AssertionResult ShowsItem(const ScreenLayout& screen, const std::string& text, Look look)
{
    for (int i = 0; i < screen.ItemCount; ++i) {
        const ScreenItem& item = screen.Items[i];
        if (item.Text == text)
            return ShowsAt(item.X, item.Y, text, AttributeOf(screen, look));
    }
    return ::testing::AssertionFailure() << "the screen has no item \"" << text << "\"";
}

::testing::AssertionResult ShowsListed(const ScreenLayout& screen, int entry, const std::string& title, Look look)
{
    return ShowsAt(screen.List.X, ListRow(screen, entry), Padded(title, screen.List.PadTo), AttributeOf(screen, look));
}

::testing::AssertionResult ShowsLeave(const ScreenLayout& screen, const std::string& text, int listed, Look look)
{
    if (screen.Leave.Text == nullptr || screen.Leave.Text != text)
        return ::testing::AssertionFailure() << "the screen's leave item is not \"" << text << "\"";
    return ShowsAt(screen.Leave.X, LeaveRow(screen, listed), Padded(text, screen.LeavePadTo),
                   AttributeOf(screen, look));
}

::testing::AssertionResult ShowsHeader(const std::string& upper, const std::string& lower)
{
    const HeaderLayout& header = ArticleHeader;
    const ::testing::AssertionResult upperShown = ShowsAt(header.FieldColumn, header.UpperRow, upper, header.FieldAttr);
    if (!upperShown)
        return upperShown;
    return ShowsAt(header.FieldColumn, header.LowerRow, lower, header.FieldAttr);
}
