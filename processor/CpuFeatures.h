#pragma once

#include <cstdint>

/** What the processor and the operating system allow, read once when asked. */
namespace CpuFeatures
{
    /** Whether AVX instructions may run, from CPUID leaf 1's ECX and the XCR0 register: the
        processor has AVX (bit 28), the system has turned on XSAVE (OSXSAVE, bit 27), and XCR0
        says the system saves the SSE and AVX registers (bits 1 and 2) on a thread switch.
        Without the last two an AVX instruction faults, even on a processor that has it. */
    bool avxIsUsable (std::uint32_t cpuidLeaf1Ecx, std::uint64_t xcr0) noexcept;

    /** avxIsUsable on this machine; false on processors other than x86. */
    bool hasUsableAvx() noexcept;
}
