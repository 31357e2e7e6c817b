#include "tests/XErrorHandler.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;

    // Tests that open windows run under Xvfb; the rest need no display.
    if (std::getenv ("DISPLAY") != nullptr)
        ignoreXErrors();

    return RUN_ALL_TESTS();
}
