// The report line a fatal error leaves on standard output: "Runtime error NNN at SSSS:OOOO." CR LF.
#pragma once

#include <string>

// True when output is exactly the report line of error number (three digits, any place).
bool IsReportLine(const std::string& output, int number);
