// Any bytes as an .ans source: the converter must stay inside its input and give whole rows,
// at most 409 of them, or a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "converters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> body;
    bool iceColours = false;
    PackError error;
    const bool converted = ConvertAnsi({data, size}, body, iceColours, error);
    if (converted && (body.size() % 160 != 0 || body.size() > size_t(MaxBodyRows) * 160))
        std::abort();
    if (!converted && error.Reason.empty())
        std::abort();
    return 0;
}
