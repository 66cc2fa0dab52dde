#include "runtime/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "platform/pc.h"

namespace {

// The end of the program travels to RunProgram as this exception, so that an end can come from
// any depth and tests can run whole programs in-process.
struct ProgramEnd {
    uint8_t ExitCode;
    bool Report;
    uintptr_t Place;
};

// Blocks are taken from the C heap one by one (so that memory checkers see each of them) and
// counted against the program's limit. The program never holds more than a handful at once.
struct HeapBlock {
    void* Address;
    uint32_t Size;
};
constexpr int MaxHeapBlocks = 64;
HeapBlock HeapBlocks[MaxHeapBlocks];
int HeapBlockCount;
uint32_t HeapBytesInUse;
uint32_t HeapBytesPeak;

void (*TerminationRoutine)();
bool Ending;

uint32_t RoundToHeapUnit(uint32_t size) { return (size + 7u) & ~7u; }

// Memory still held when a program ends goes back, as DOS takes back a program's memory.
void ReleaseAllHeapBlocks()
{
    for (int i = 0; i < HeapBlockCount; ++i)
        std::free(HeapBlocks[i].Address);
    HeapBlockCount = 0;
    HeapBytesInUse = 0;
}

struct ReleaseAtExit {
    ~ReleaseAtExit() { ReleaseAllHeapBlocks(); }
} releaseAtExit;

[[noreturn]] void ThrowEnd(uint8_t exitCode, bool report, uintptr_t place)
{
    throw ProgramEnd{exitCode, report, place};
}

// The failing place, as a distance into the program's code; stable for one build.
uintptr_t PlaceOf(const void* returnAddress)
{
    return reinterpret_cast<uintptr_t>(returnAddress) - reinterpret_cast<uintptr_t>(&RunProgram);
}

void WriteReportLine(uint8_t number, uintptr_t place)
{
    char line[40];
    const int length = std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n", number,
                                     unsigned((place >> 16) & 0xFFFF), unsigned(place & 0xFFFF));
    WriteStandardOutput(line, length);
}

}  // namespace

void* HeapTake(uint32_t size)
{
    if (size == 0)
        return nullptr;
    const uint32_t rounded = RoundToHeapUnit(size);
    if (rounded > HeapLimit - HeapBytesInUse || HeapBlockCount == MaxHeapBlocks)
        ThrowEnd(RuntimeError::HeapOverflow, true, PlaceOf(__builtin_return_address(0)));
    void* block = std::malloc(rounded);
    if (block == nullptr)
        ThrowEnd(RuntimeError::HeapOverflow, true, PlaceOf(__builtin_return_address(0)));
    HeapBlocks[HeapBlockCount++] = {block, rounded};
    HeapBytesInUse += rounded;
    if (HeapBytesInUse > HeapBytesPeak)
        HeapBytesPeak = HeapBytesInUse;
    return block;
}

void HeapRelease(void* block, uint32_t size)
{
    if (block == nullptr && size == 0)
        return;
    for (int i = 0; i < HeapBlockCount; ++i) {
        if (HeapBlocks[i].Address != block)
            continue;
        if (HeapBlocks[i].Size != RoundToHeapUnit(size))
            break;
        std::free(block);
        HeapBytesInUse -= HeapBlocks[i].Size;
        HeapBlocks[i] = HeapBlocks[--HeapBlockCount];
        return;
    }
    ThrowEnd(RuntimeError::InvalidPointer, true, PlaceOf(__builtin_return_address(0)));
}

uint32_t HeapInUse() { return HeapBytesInUse; }

uint32_t HeapPeak() { return HeapBytesPeak; }

void InstallTerminationHandler(void (*handler)()) { TerminationRoutine = handler; }

void EndProgram(uint8_t exitCode) { ThrowEnd(exitCode, false, 0); }

void FatalError(uint8_t number) { ThrowEnd(number, true, PlaceOf(__builtin_return_address(0))); }

bool ProgramEnding() { return Ending; }

void WriteStandardOutput(const char* bytes, int count)
{
    TeletypeToPage(bytes, count);
    HostWriteStandardOutput(bytes, count);
}

int RunProgram(void (*body)())
{
    ReleaseAllHeapBlocks();
    HeapBytesPeak = 0;
    TerminationRoutine = nullptr;
    Ending = false;

    ProgramEnd end{0, false, 0};
    try {
        body();
    } catch (const ProgramEnd& caught) {
        end = caught;
    }

    // The handler is disarmed before it runs, so an end from inside it cannot run it again; such
    // an end replaces the first one and skips the rest of the handler.
    Ending = true;
    if (auto* handler = TerminationRoutine) {
        TerminationRoutine = nullptr;
        try {
            handler();
        } catch (const ProgramEnd& caught) {
            end = caught;
        }
    }
    if (end.Report)
        WriteReportLine(end.ExitCode, end.Place);
    return end.ExitCode;
}
