// The seam between the reader and the machine it runs on. Exactly one host library (headless,
// terminal or window) is linked into each executable and defines these functions; there are no
// virtual calls and no function tables. A host only moves the shared PC state (pc.h) to and from
// the outside world.
#pragma once

#include <cstdint>

// Take over the outside world before the program runs: called once by main.
void HostStart();

// One displayed frame: show what changed in the PC state, sleep until the next 70.086 Hz tick
// (the headless host only counts it), and take in whatever input arrived.
void HostWaitFrame();

// Show what changed, then block without using the CPU until the type-ahead ring holds a
// keystroke or an end has been requested.
void HostWaitKey();

// The host's side of a text-mode set (the caller has already reset the shared state).
void HostResetTextMode();

// Bytes the program writes to its standard output, in order with everything shown on the screen.
void HostWriteStandardOutput(const char* bytes, int count);

// True once something outside the program asked it to end (a signal, a closed window, a script).
bool HostEndRequested();

// Give back everything the host took and end the process with the exit code.
[[noreturn]] void HostLeave(int exitCode);
