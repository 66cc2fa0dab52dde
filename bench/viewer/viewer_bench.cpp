// Frames per second of the scrolling viewer on the headless host, and heap allocations per frame.
// The script holds Down and Up in turn, with a PgDn and PgUp burst in between, so every frame
// redraws a moving window. Run by hand: viewer_bench [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "allocation_counter.h"
#include "console/console.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "runtime/runtime.h"
#include "viewer/viewer.h"

namespace {

constexpr int ImageRows = 196;

std::vector<uint8_t> Image;
uint64_t Frames;
uint64_t AllocationsAtLoopStart;
uint64_t AllocationsAtLoopEnd;
bool UseCopy;

void ScriptRun()
{
    // Phases of 200 frames: Down, Up, PgDn, PgUp, repeated; then Esc.
    const headless::Key phases[] = {headless::Down, headless::Up, headless::PageDown, headless::PageUp};
    uint64_t frame = 1;
    for (int phase = 0; frame < Frames; ++phase, frame += 200)
        headless::Press(frame, phases[phase % 4]);
    headless::At(1, [] { AllocationsAtLoopStart = AllocationCount(); });
    headless::At(Frames, [] { AllocationsAtLoopEnd = AllocationCount(); });
    headless::Press(Frames, headless::Esc);
}

void ViewBody()
{
    InitConsole();
    if (UseCopy)
        ScrollViewCopy(Image.data(), 1, 25, ImageRows, false);
    else
        ScrollView(Image.data(), 10, 25, ImageRows, false);
}

void Measure(const char* name, bool copy)
{
    headless::Reset();
    UseCopy = copy;
    const uint64_t beforeScript = AllocationCount();
    ScriptRun();
    const uint64_t scriptAllocations = AllocationCount() - beforeScript;
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = RunProgram(ViewBody);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t frames = headless::FrameCount();
    const uint64_t loopFrames = Frames - 1;
    std::printf("%-28s %8llu frames  %10.0f frames/s  %6.3f us/frame  %.4f allocations/frame"
                "  (script set-up: %llu allocations; exit %d)\n",
                name, static_cast<unsigned long long>(frames), frames / seconds, seconds * 1e6 / frames,
                double(AllocationsAtLoopEnd - AllocationsAtLoopStart) / double(loopFrames),
                static_cast<unsigned long long>(scriptAllocations), exitCode);
}

}  // namespace

int main(int argc, char** argv)
{
    Frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200000;
    if (Frames < 2)
        Frames = 2;
    Image.resize(size_t(ImageRows) * RowBytes);
    for (size_t i = 0; i < Image.size(); ++i)
        Image[i] = uint8_t(i * 7 + i / RowBytes);
    Measure("ScrollView, rows 10-25", false);
    Measure("ScrollViewCopy, rows 1-25", true);
    return 0;
}
