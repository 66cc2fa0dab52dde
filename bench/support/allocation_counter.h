// The number of allocations made through operator new since the program started.
#pragma once

#include <cstdint>

uint64_t AllocationCount();
