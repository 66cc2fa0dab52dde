/*
 * Helpers on String with 1-based indexes. Each returns a new string except DeleteChars, which
 * changes its argument; PadString cuts through DeleteChars.
 */
#include "console/strings.h"

String SubString(const String& s, int index, int count)
{
    if (index < 1)
        index = 1;
    String part;
    if (index > s.Length || count < 1)
        return part;
    // Characters from index to the end: Length 5, index 4 gives 2.
    const int available = s.Length - index + 1;
    part.Assign(s.Chars + index - 1, count < available ? count : available);
    return part;
}

void DeleteChars(String& s, int index, int count)
{
    if (count < 1 || index < 1 || index > 255 || index > s.Length)
        return;
    const int available = s.Length - index + 1;
    const int removed = count < available ? count : available;
    // memmove because source and destination overlap within Chars.
    std::memmove(s.Chars + index - 1, s.Chars + index - 1 + removed, available - removed);
    s.Length = static_cast<uint8_t>(s.Length - removed);
}

String UpperString(const String& s)
{
    String upper(s);
    for (int i = 0; i < upper.Length; ++i) {
        if (upper.Chars[i] >= 'a' && upper.Chars[i] <= 'z')
            upper.Chars[i] = static_cast<uint8_t>(upper.Chars[i] - 0x20);
    }
    return upper;
}

String PadString(const String& s, uint8_t width)
{
    String padded(s);
    // Width 3 and Length 5 delete 2 characters from position 4.
    if (padded.Length > width)
        DeleteChars(padded, width + 1, padded.Length - width);
    while (padded.Length < width)
        padded.Chars[padded.Length++] = ' ';
    return padded;
}

String NumberToString(int32_t n)
{
    // Ten digits and a sign fit, the most for a 32-bit value.
    char digits[12];
    int length = 0;
    // Work in 64 bits so that the most negative value has a positive counterpart.
    int64_t value = n < 0 ? -int64_t(n) : int64_t(n);
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Digits are gathered lowest first, so -120 is stored as "021-" and copied back reversed as
    // "-120".
    if (n < 0)
        digits[length++] = '-';
    String text;
    for (int i = 0; i < length; ++i)
        text.Chars[i] = static_cast<uint8_t>(digits[length - 1 - i]);
    text.Length = static_cast<uint8_t>(length);
    return text;
}
