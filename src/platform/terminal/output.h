// One frame's bytes for the terminal, built in one buffer and written with one write(). The
// buffer is sized once for the worst frame (every cell in its own colours), so nothing is
// allocated while the program runs.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int OutputCapacity = 192 * 1024;

struct OutputBytes {
    char Bytes[OutputCapacity];
    int Length;
};

void AppendBytes(OutputBytes& out, std::string_view bytes);
void AppendNumber(OutputBytes& out, uint32_t number);
inline std::string_view OutputView(const OutputBytes& out) { return {out.Bytes, size_t(out.Length)}; }
