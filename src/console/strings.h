// Counted strings: a length byte followed by up to Max characters (code page 437, any byte
// values, no terminator). Assignment cuts a longer text to Max; concatenation cuts at 255.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

template <int Max> struct CountedString {
    static_assert(Max >= 1 && Max <= 255);

    uint8_t Length = 0;
    uint8_t Chars[Max] = {};

    CountedString() = default;
    CountedString(const char* text) { Assign(text, std::strlen(text)); }
    CountedString(std::string_view text) { Assign(text.data(), text.size()); }
    // A length byte above its maximum (read from a file, say) counts as the maximum.
    template <int Other> CountedString(const CountedString<Other>& other) { Assign(other.Chars, other.Size()); }

    void Assign(const void* bytes, size_t count)
    {
        Length = static_cast<uint8_t>(count < size_t(Max) ? count : size_t(Max));
        std::memcpy(Chars, bytes, Length);
    }
    int Size() const { return Length < Max ? Length : Max; }
    std::string_view View() const { return {reinterpret_cast<const char*>(Chars), size_t(Size())}; }
    uint8_t operator[](int oneBased) const { return Chars[oneBased - 1]; }
};

using String = CountedString<255>;

template <int A, int B> bool operator==(const CountedString<A>& a, const CountedString<B>& b)
{
    return a.Size() == b.Size() && std::memcmp(a.Chars, b.Chars, a.Size()) == 0;
}

// a followed by b, cut to 255 characters.
template <int A, int B> String operator+(const CountedString<A>& a, const CountedString<B>& b)
{
    String joined(a);
    const int room = 255 - joined.Length;
    const int taken = b.Size() < room ? b.Size() : room;
    std::memcpy(joined.Chars + joined.Length, b.Chars, taken);
    joined.Length = static_cast<uint8_t>(joined.Length + taken);
    return joined;
}

// Characters from index (1-based) on, at most count of them. An index below 1 counts as 1; an
// index beyond the length, or a count below 1, gives the empty string.
String SubString(const String& s, int index, int count);
// Removes at most count characters from index (1-based) on; nothing when count is below 1 or
// index is below 1 or above 255.
void DeleteChars(String& s, int index, int count);

// Copy with a-z made capitals; every other byte unchanged.
String UpperString(const String& s);
// Copy cut or filled with blanks to exactly width characters.
String PadString(const String& s, uint8_t width);
// Decimal text of n: no leading zeros, a minus sign when negative, "0" for zero.
String NumberToString(int32_t n);
