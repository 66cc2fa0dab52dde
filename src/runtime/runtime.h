// What the language runtime gave the program: a bounded heap, the installed termination handler,
// and the single end of the program with its report line.
#pragma once

#include <cstdint>

inline constexpr uint32_t HeapLimit = 100000;

namespace RuntimeError {
inline constexpr uint8_t ReadPastEnd = 100;
inline constexpr uint8_t HeapOverflow = 203;
inline constexpr uint8_t InvalidPointer = 204;
inline constexpr uint8_t OutsideRequest = 255;  // Ctrl-C or a signal: no report line
}  // namespace RuntimeError

// A heap block of size bytes, rounded up to a multiple of 8. A request of 0 bytes takes no block
// and gives nullptr. Fatal 203 when the heap cannot meet it.
void* HeapTake(uint32_t size);
// Releases a block with the size it was taken with. Fatal 204 for a block that is not allocated
// or a size that differs from the one taken. Releasing nullptr with size 0 does nothing.
void HeapRelease(void* block, uint32_t size);
// Bytes currently taken (in multiples of 8), and the most taken at one time since program start.
uint32_t HeapInUse();
uint32_t HeapPeak();

// The routine that runs once at the end of the program, whichever way it ends.
void InstallTerminationHandler(void (*handler)());

// Ends the program: the handler runs (once), then the process ends with exitCode.
[[noreturn]] void EndProgram(uint8_t exitCode);
// EndProgram(number), then the report line "Runtime error NNN at SSSS:OOOO." on standard output.
[[noreturn]] void FatalError(uint8_t number);

// Standard output as DOS gives it to a program on the console: the bytes go to the host's
// standard output and also land on the page at the cursor, which moves on.
void WriteStandardOutput(const char* bytes, int count);

// True from the moment the end has begun (the handler is running or has run).
bool ProgramEnding();

// Runs a program body from a fresh runtime (empty heap, no handler) to its end and returns its
// exit code. A body that returns ends as by EndProgram(0). Used by main and by in-process tests.
int RunProgram(void (*body)());
