// The sample issue read through on the headless host: every article, review, picture and logo
// opened and paged to its end. Prints the frames it took, the time per frame, the heap's peak and
// the allocations made while the program ran. Run by hand from anywhere: magazine_bench
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "allocation_counter.h"
#include "key_script.h"
#include "platform/headless/headless.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

namespace {

using namespace headless;

// The tests' key script: keys one at a time, each after the screen before it has settled.
Reader Script;

void Key(Key key) { Script.Key(key); }

// Opens the highlighted entry, pages down through it and back to the menu.
void ReadEntry() { Script.Key(Enter).Hold(PageDown, 30).Key(Esc); }

void ScriptWholeIssue()
{
    Key(Esc);  // the intro
    Key(Enter);
    Key(Esc);  // the intro page
    Key(Right);
    Key(Enter);  // articles
    for (int i = 0; i < 6; ++i) {
        ReadEntry();
        Key(Down);
    }
    Key(Enter);  // meighn menu
    Key(Right);
    Key(Enter);  // reviews
    for (int i = 0; i < 3; ++i) {
        ReadEntry();
        Key(Down);
    }
    Key(Enter);  // exit
    Key(Right);
    Key(Enter);  // hub
    Key(Enter);  // pictures, on "ten"
    for (int i = 0; i < 10; ++i) {
        ReadEntry();
        Key(Down);
    }
    Key(Esc);
    Key(Down);
    Key(Enter);  // logos, on "5ive"
    for (int i = 0; i < 5; ++i) {
        ReadEntry();
        Key(Down);
    }
    Key(Esc);
    Key(Esc);
    Key(Esc);  // to the leaving page
    Key(Esc);
}

}  // namespace

int main()
{
    if (!std::filesystem::exists(EMAG_SAMPLE_ISSUE)) {
        std::fprintf(stderr, "magazine_bench: build the sample issue first (%s)\n", EMAG_SAMPLE_ISSUE);
        return 1;
    }
    std::filesystem::current_path(std::filesystem::path(EMAG_SAMPLE_ISSUE).parent_path());
    headless::Reset();
    ScriptWholeIssue();
    const uint64_t allocationsBefore = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    const int code = RunMagazine();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t allocations = AllocationCount() - allocationsBefore;
    const uint64_t frames = headless::FrameCount();
    std::printf("exit code %d\n", code);
    std::printf("frames %llu (%.1f minutes of reading at 70.086 Hz)\n", (unsigned long long)frames,
                frames / 70.086 / 60);
    std::printf("time %.3f s, %.2f us per frame\n", seconds, seconds * 1e6 / double(frames));
    std::printf("heap peak %u of %u bytes\n", HeapPeak(), HeapLimit);
    std::printf("allocations while running %llu\n", (unsigned long long)allocations);
    return code;
}
