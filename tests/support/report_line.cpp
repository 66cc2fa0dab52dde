/*
 * Matches the whole output against a pattern built from the number zero-padded to three digits, so
 * 5 becomes 005.
 */
#include "report_line.h"

#include <cstdio>
#include <regex>

bool IsReportLine(const std::string& output, int number)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::regex_match(output,
                            std::regex(std::string("Runtime error ") + digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
}
