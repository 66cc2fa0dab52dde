// What went wrong in emagpack and where: the file, the line in it (0 when the fault is not on one
// line) and the reason. A converter or the manifest reader fills the line and the reason; whoever
// knows the file's name fills that in.
#pragma once

#include <string>

struct PackError {
    std::string File;
    int Line = 0;
    std::string Reason;
};

// "file:line: reason", "file: reason", "line N: reason" or the reason alone.
std::string Describe(const PackError& error);

// The reason for a failed system call: what was being done and errno's text.
std::string SystemReason(const char* what);
