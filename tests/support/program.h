// Runs a test body as the whole program on the headless host: a fresh runtime, the console's
// start values, and the program's end caught; gives the exit code.
#pragma once

#include <functional>

#include "console/console.h"
#include "runtime/runtime.h"

inline std::function<void()> ProgramBody;

inline int RunAsProgram(std::function<void()> body)
{
    ProgramBody = std::move(body);
    return RunProgram([] {
        InitConsole();
        ProgramBody();
    });
}
