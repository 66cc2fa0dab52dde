// Line by line through a text whose lines end in LF or CR LF.
#pragma once

#include <string_view>

// Takes the line that starts at start and moves start past its end. A final line end starts no
// further line. False when no line is left.
inline bool TakeLine(std::string_view text, size_t& start, std::string_view& line)
{
    if (start >= text.size())
        return false;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    line = text.substr(start, end - start);
    if (end < text.size() && line.ends_with('\r'))
        line.remove_suffix(1);
    start = end + 1;
    return true;
}
