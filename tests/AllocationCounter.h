#pragma once

/** Counts the heap allocations made on the current thread since its construction.

    The test binary interposes the C allocation functions, which both operator new and the
    framework's HeapBlock end in, to feed it. Under AddressSanitizer, which owns those
    functions itself, nothing is counted and isAvailable() says so.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;

    int getCount() const noexcept;

    static bool isAvailable() noexcept;

private:
    int countAtStart;
};
