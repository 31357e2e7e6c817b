#include "tests/AllocationCounter.h"

#include <cstddef>

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
}

namespace
{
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
