#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** A tool or plug-in the test needs from the machine is missing: under CI=true, where every
    one must be there, the test fails; elsewhere it is skipped, with the reason. */
#define SKIP_OR_FAIL_UNDER_CI(reason)                                               \
    do                                                                              \
    {                                                                               \
        if (juce::SystemStats::getEnvironmentVariable ("CI", {}) == "true")         \
            FAIL() << (reason);                                                     \
        GTEST_SKIP() << (reason);                                                   \
    } while (false)
