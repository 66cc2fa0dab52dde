// Figures for the window host, run by hand under a display (or xvfb-run):
//   time from process start to the first frame shown, CPU per minute idle in a key wait, CPU per
//   minute while a held key scrolls the page every frame, peak memory.
//
//   window_bench [seconds per measurement, default 10]
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/host.h"
#include "platform/pc.h"

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double SecondsSinceProcessStart()
{
    // The process's start time in clock ticks since boot, against the boot-time clock now.
    FILE* stat = std::fopen("/proc/self/stat", "r");
    unsigned long long startTicks = 0;
    if (stat) {
        char buffer[1024] = {};
        const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[length] = 0;
        const char* fields = std::strrchr(buffer, ')');
        for (int field = 2; fields && field < 22; ++field)
            fields = std::strchr(fields + 1, ' ');
        if (fields)
            startTicks = std::strtoull(fields + 1, nullptr, 10);
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9 - double(startTicks) / double(sysconf(_SC_CLK_TCK));
}

void FillPageWithArt()
{
    for (int offset = 0; offset < PageBytes; offset += 2) {
        VideoMemory[offset] = static_cast<uint8_t>(0xB0 + offset % 5);
        VideoMemory[offset + 1] = static_cast<uint8_t>(offset / 2 % 127 + 1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    HostStart();
    const double firstFrame = SecondsSinceProcessStart();
    std::printf("start to first frame: %.0f ms (clock-tick resolution 10 ms)\n", firstFrame * 1000);

    FillPageWithArt();
    CursorShape = CursorShapeHidden;
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&key);
    }).detach();
    double before = CpuSeconds();
    HostWaitKey();
    std::printf("idle in a key wait: %.2f CPU seconds per minute\n", (CpuSeconds() - before) * 60 / seconds);

    TypeAheadFlush();
    KeyboardEvent(0x50);
    const int frames = seconds * 70;
    before = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        // One row up each frame, as the viewer scrolls while Down is held.
        uint8_t top[RowBytes];
        std::memcpy(top, VideoMemory, RowBytes);
        std::memmove(VideoMemory, VideoMemory + RowBytes, PageBytes - RowBytes);
        std::memcpy(VideoMemory + PageBytes - RowBytes, top, RowBytes);
        HostWaitFrame();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("scrolling every frame: %.2f CPU seconds per minute, %.3f frames per second\n",
                (CpuSeconds() - before) * 60 / wall, frames / wall);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld KiB\n", usage.ru_maxrss);
    HostLeave(0);
}
