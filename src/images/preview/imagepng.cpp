// Renders each built-in image, as the program carries it, to a PNG for looking at the art.
// Usage: emag-imagepng OUTPUT_DIR [SCALE]  writes OUTPUT_DIR/<name>.bin and OUTPUT_DIR/<name>.png
#include <ansilove.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "images/images.h"

namespace {

bool WriteBin(const std::string& path, const BuiltInImage& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(image.Cells, 1, image.Bytes, file) == image.Bytes;
    return std::fclose(file) == 0 && written;
}

// libansilove reads its input from a file, so the embedded bytes go through one.
bool RenderPng(const std::string& binPath, const std::string& pngPath, int scale)
{
    ansilove_ctx context;
    ansilove_options options;
    if (ansilove_init(&context, &options) != 0)
        return false;
    options.columns = 80;
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 9;
    options.scale_factor = static_cast<uint8_t>(scale);
    bool rendered = ansilove_loadfile(&context, binPath.c_str()) == 0 && ansilove_binary(&context, &options) == 0 &&
                    ansilove_savefile(&context, pngPath.c_str()) == 0;
    if (!rendered)
        std::fprintf(stderr, "%s: %s\n", pngPath.c_str(), ansilove_error(&context));
    ansilove_clean(&context);
    return rendered;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [SCALE]\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    const int scale = argc == 3 ? std::atoi(argv[2]) : 0;
    if (scale < 0 || scale > 8) {
        std::fprintf(stderr, "SCALE is 0 (none) to 8\n");
        return 2;
    }
    int failures = 0;
    for (const BuiltInImage& image : BuiltInImages) {
        const std::string base = directory + "/" + image.Name;
        if (!WriteBin(base + ".bin", image) || !RenderPng(base + ".bin", base + ".png", scale)) {
            std::fprintf(stderr, "could not render %s\n", image.Name);
            ++failures;
            continue;
        }
        std::printf("%s.png\n", base.c_str());
    }
    return failures == 0 ? 0 : 1;
}
