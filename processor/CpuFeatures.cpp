/*
 * Decides once per process whether AVX code may run. On x86 it reads CPUID leaf 1 and, if OSXSAVE
 * is set, the XCR0 register, then passes both to avxIsUsable. On other targets the answer is
 * false. avxIsUsable takes the register values as arguments, so it depends on no hardware.
 */
#include "processor/CpuFeatures.h"

#if defined (_MSC_VER) && (defined (_M_X64) || defined (_M_IX86))
 #include <immintrin.h>
 #include <intrin.h>
 #define KELDORIX_X86_MSVC 1
#elif defined (__x86_64__) || defined (__i386__)
 #include <cpuid.h>
 #define KELDORIX_X86_GCC 1
#endif

bool CpuFeatures::avxIsUsable (std::uint32_t cpuidLeaf1Ecx, std::uint64_t xcr0) noexcept
{
    constexpr std::uint32_t osxsave = 1u << 27, avx = 1u << 28;
    // Both XCR0 bits must be set: xcr0 = 0x7 passes, while 0x3 (bit 2 clear) fails.
    constexpr std::uint64_t sseAndAvxState = (1u << 1) | (1u << 2);

    return (cpuidLeaf1Ecx & osxsave) != 0
        && (cpuidLeaf1Ecx & avx) != 0
        && (xcr0 & sseAndAvxState) == sseAndAvxState;
}

namespace
{
    bool readWhetherAvxIsUsable() noexcept
    {
      #if KELDORIX_X86_MSVC || KELDORIX_X86_GCC
        std::uint32_t ecx = 0;

      #if KELDORIX_X86_MSVC
        int registers[4] {};
        __cpuid (registers, 1);
        ecx = (std::uint32_t) registers[2];
      #else
        unsigned int eax = 0, ebx = 0, ecxValue = 0, edx = 0;

        // __get_cpuid returns 0 when leaf 1 is beyond what the processor reports, and AVX then
        // counts as unusable.
        if (! __get_cpuid (1, &eax, &ebx, &ecxValue, &edx))
            return false;

        ecx = ecxValue;
      #endif

        // XGETBV itself faults unless the system has turned on XSAVE.
        if ((ecx & (1u << 27)) == 0)
            return false;

      #if KELDORIX_X86_MSVC
        const auto xcr0 = (std::uint64_t) _xgetbv (0);
      #else
        // As an instruction rather than the intrinsic, which needs the whole file built for XSAVE.
        std::uint32_t low = 0, high = 0;
        __asm__ volatile ("xgetbv" : "=a" (low), "=d" (high) : "c" (0));
        // XGETBV leaves the low half in EAX and the high half in EDX, which are joined into one
        // 64-bit value.
        const auto xcr0 = ((std::uint64_t) high << 32) | low;
      #endif

        return CpuFeatures::avxIsUsable (ecx, xcr0);
      #else
        return false;
      #endif
    }
}

bool CpuFeatures::hasUsableAvx() noexcept
{
    // A function-local static, so the registers are read on the first call only, and concurrent
    // first calls wait for that single initialisation.
    static const bool usable = readWhetherAvxIsUsable();
    return usable;
}
