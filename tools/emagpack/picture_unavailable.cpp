// The pictures in a build without the renderer (EMAG_WINDOW off): --png says why it cannot draw.
#include "picture.h"

namespace {

const char* const Unavailable = "this emagpack was built without the VGA renderer (EMAG_WINDOW=OFF); --png cannot draw";

}  // namespace

bool DrawRecordPng(const std::vector<uint8_t>&, const std::string&, int, const std::string&, std::string& error)
{
    error = Unavailable;
    return false;
}

bool DrawImagePng(const std::string&, const std::string&, std::string& error)
{
    error = Unavailable;
    return false;
}
