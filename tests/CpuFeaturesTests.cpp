/*
 * Checks CpuFeatures' decision on AVX. The pure check avxIsUsable is given CPUID ECX and XCR0
 * words from a table in which the failing rows each lack one requirement. hasUsableAvx on the
 * running machine is compared with the first flags line of /proc/cpuinfo.
 */
#include "processor/CpuFeatures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

TEST (CpuFeatures, AvxIsUsableOnlyWhereTheProcessorHasItAndTheSystemSavesItsRegisters)
{
    // ECX bits 27 and 28 are the OSXSAVE and AVX feature flags; XCR0 bits 0, 1 and 2 are the x87,
    // SSE and AVX register states.
    constexpr std::uint32_t osxsave = 1u << 27, avx = 1u << 28;
    constexpr std::uint64_t sse = 1u << 1, ymm = 1u << 2, x87 = 1u << 0;

    struct Case { const char* what; std::uint32_t ecx; std::uint64_t xcr0; bool usable; };
    // The second row adds unrelated bits to both words and must still pass, so extra bits must not
    // change the answer.
    const Case cases[] {
        { "processor and system",                       avx | osxsave, x87 | sse | ymm, true },
        { "with other bits set too",                    avx | osxsave | 0x1234, 0xe7, true },
        { "no AVX in the processor",                    osxsave, x87 | sse | ymm, false },
        { "AVX, but the system has not turned on XSAVE", avx, x87 | sse | ymm, false },
        { "the system does not save the AVX registers", avx | osxsave, x87 | sse, false },
        { "the system saves no vector registers",       avx | osxsave, x87, false },
        { "nothing",                                    0, 0, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CpuFeatures::avxIsUsable (c.ecx, c.xcr0), c.usable) << c.what;
}

TEST (CpuFeatures, ThisMachineAgreesWithWhatLinuxReports)
{
    // Linux lists "avx" among a processor's flags only where it also saves the AVX registers.
    std::ifstream cpuinfo ("/proc/cpuinfo");

    // Skipped rather than failed where the file cannot be opened.
    if (! cpuinfo)
        GTEST_SKIP() << "no /proc/cpuinfo here";

    std::string line;
    bool linuxHasAvx = false;

    while (std::getline (cpuinfo, line))
    {
        // rfind at position 0 tests for a prefix; only the first line that starts with "flags" is
        // read, and then the loop stops.
        if (line.rfind ("flags", 0) == 0)
        {
            // Everything after the colon is split on whitespace, so only a whole flag equal to
            // "avx" counts, and "avx2" or "avx512f" alone do not.
            std::istringstream flags (line.substr (line.find (':') + 1));
            std::string flag;

            while (flags >> flag)
                linuxHasAvx = linuxHasAvx || flag == "avx";

            break;
        }
    }

    EXPECT_EQ (CpuFeatures::hasUsableAvx(), linuxHasAvx);
}
