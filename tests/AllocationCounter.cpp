/*
 * Counts heap allocations per thread by replacing the C library's malloc, calloc and realloc with
 * versions that bump a thread-local counter and then forward to glibc's own entry points. A
 * ScopedAllocationCounter records the counter when built and reports how far it has grown since.
 * Under AddressSanitizer the replacements are not compiled, nothing is counted and isAvailable
 * reports false.
 */
#include "tests/AllocationCounter.h"

#include <cstddef>

#if defined (__SANITIZE_ADDRESS__)
 #define KELDORIX_COUNT_ALLOCATIONS 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define KELDORIX_COUNT_ALLOCATIONS 0
 #endif
#endif

#ifndef KELDORIX_COUNT_ALLOCATIONS
 #define KELDORIX_COUNT_ALLOCATIONS 1
#endif

#if KELDORIX_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
}
#endif

namespace
{
    // Thread-local, so allocations made on other threads never show in a counter on this one.
    thread_local int allocationsOnThisThread = 0;
}

ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : countAtStart (allocationsOnThisThread)
{
}

int ScopedAllocationCounter::getCount() const noexcept
{
    return allocationsOnThisThread - countAtStart;
}

bool ScopedAllocationCounter::isAvailable() noexcept
{
    return KELDORIX_COUNT_ALLOCATIONS != 0;
}

#if KELDORIX_COUNT_ALLOCATIONS

// glibc lets a program replace these; operator new and the framework's HeapBlock both land here.
extern "C" void* malloc (std::size_t size)
{
    ++allocationsOnThisThread;
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    ++allocationsOnThisThread;
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* memory, std::size_t size)
{
    ++allocationsOnThisThread;
    return __libc_realloc (memory, size);
}
#endif
