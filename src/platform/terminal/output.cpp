#include "platform/terminal/output.h"

#include <cstring>

void AppendBytes(OutputBytes& out, std::string_view bytes)
{
    // The capacity covers the largest frame the encoder can build; the check only keeps a
    // mistake from writing past the buffer.
    int room = OutputCapacity - out.Length;
    int count = int(bytes.size()) < room ? int(bytes.size()) : room;
    std::memcpy(out.Bytes + out.Length, bytes.data(), size_t(count));
    out.Length += count;
}

void AppendNumber(OutputBytes& out, uint32_t number)
{
    char digits[10];
    int count = 0;
    do {
        digits[sizeof digits - 1 - count] = char('0' + number % 10);
        number /= 10;
        ++count;
    } while (number != 0);
    AppendBytes(out, {digits + sizeof digits - count, size_t(count)});
}
