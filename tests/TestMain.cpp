#include "tests/ScopedHome.h"
#include "tests/XErrorHandler.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Processors install the factory presets into the documents folder: however this program
    // is started, it works in a HOME of its own, removed at the end.
    ScopedHome home;
    juce::ScopedJuceInitialiser_GUI framework;

    // Tests that open windows run under Xvfb; the rest need no display.
    if (std::getenv ("DISPLAY") != nullptr)
        ignoreXErrors();

    const auto result = RUN_ALL_TESTS();
    return result;
}
