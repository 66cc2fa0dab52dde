// Any bytes as a manifest and as a .txt source: each is read or refused with a reason, and a
// converted text is whole rows, at most 409 of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "articles/format.h"
#include "converters.h"
#include "manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ManifestEntry> entries;
    PackError error;
    const bool parsed = ParseManifest({reinterpret_cast<const char*>(data), size}, entries, error);
    if (!parsed && error.Reason.empty())
        std::abort();
    for (const ManifestEntry& entry : entries) {
        if (entry.Title.size() > size_t(TitleMax) || entry.Author.size() > size_t(AuthorMax))
            std::abort();
    }
    if (entries.size() > size_t(MaxArticles))
        std::abort();

    std::vector<uint8_t> body;
    error = {};
    const bool converted = ConvertText({data, size}, body, error);
    if (converted && (body.size() % 160 != 0 || body.size() > size_t(MaxBodyRows) * 160))
        std::abort();
    if (!converted && error.Reason.empty())
        std::abort();
    return 0;
}
