#pragma once

/** Counts the heap allocations made on the current thread since its construction.

    The test binary interposes the C allocation functions, which both operator new and the
    framework's HeapBlock end in, to feed it.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;

    int getCount() const noexcept;

private:
    int countAtStart;
};
