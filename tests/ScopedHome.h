#pragma once

#include "tests/TemporaryFolder.h"

#include <cstdlib>

/** Points HOME, and with it the documents folder, at a fresh temporary folder for a test. */
struct ScopedHome
{
    ScopedHome()
    {
        previous = std::getenv ("HOME");
        setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
    }

    juce::File documents() const { return home.folder.getChildFile ("Documents"); }

    TemporaryFolder home;
    juce::String previous;
};
