#include "tests/XErrorHandler.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Processors install the factory presets into the documents folder: however this program
    // is started, it works in a HOME of its own, removed at the end.
    char homeTemplate[] = "/tmp/keldorix-test-home-XXXXXX";
    const auto* home = mkdtemp (homeTemplate);

    if (home == nullptr || setenv ("HOME", home, 1) != 0)
    {
        std::cerr << "Cannot make a temporary HOME\n";
        return 2;
    }

    auto result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;

        // Tests that open windows run under Xvfb; the rest need no display.
        if (std::getenv ("DISPLAY") != nullptr)
            ignoreXErrors();

        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
