/*
 * Routes global operator new and delete to malloc and free, counting each call of this operator
 * new in an atomic.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> Allocations{0};
}

uint64_t AllocationCount() { return Allocations; }

void* operator new(std::size_t size)
{
    ++Allocations;
    // A zero-byte request asks malloc for one byte, so a null result from malloc(0) cannot become
    // a bad_alloc.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
