// The test framework first: X11's headers, which this test needs, define macros such as None.
#include <gtest/gtest.h>

#include <cstdlib>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/HostXErrors.h"

#if JUCE_LINUX || JUCE_BSD

namespace
{
    int hostHandlerCalls = 0;

    int hostHandler (::Display*, XErrorEvent*)
    {
        ++hostHandlerCalls;
        return 0;
    }

    XErrorHandler passOnTo = nullptr;

    int passingOn (::Display* display, XErrorEvent* event)
    {
        return passOnTo != nullptr ? passOnTo (display, event) : 0;
    }

    /** Asks about a window that does not exist, and waits for the answer. */
    void askAboutAMissingWindow (::Display* display)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        if (x->xQueryTree (display, (::Window) 0x1, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
            x->xFree (children);

        x->xSync (display, False);
    }
}

TEST (HostXErrors, TheFrameworksErrorsNeverReachTheHostsHandlerOnceAWindowOpenedAndTheHostsStillDo)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs this under Xvfb)";

    auto* x = juce::X11Symbols::getInstance();
    auto* frameworkDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (frameworkDisplay, nullptr);

    // The host's handler, as GTK's would be (GTK's ends the process).
    const auto before = x->xSetErrorHandler (hostHandler);
    hostHandlerCalls = 0;

    auto* hostDisplay = x->xOpenDisplay (nullptr);
    ASSERT_NE (hostDisplay, nullptr);

    {
        HostXErrors whileAWindowIsOpen;

        askAboutAMissingWindow (frameworkDisplay);
        EXPECT_EQ (hostHandlerCalls, 0) << "the framework's error reached the host";

        askAboutAMissingWindow (hostDisplay);
        EXPECT_EQ (hostHandlerCalls, 1) << "the host's own error must still reach its handler";
    }

    // The framework's window outlives our editor, so its errors stay away from the host with
    // the last editor gone; the host's still reach it.
    askAboutAMissingWindow (frameworkDisplay);
    EXPECT_EQ (hostHandlerCalls, 1);
    askAboutAMissingWindow (hostDisplay);
    EXPECT_EQ (hostHandlerCalls, 2);

    // A handler installed over ours that passes errors on to ours (our other format's, another
    // plug-in's), then another window of ours, which puts ours back over it: the host's errors
    // still reach the host's handler once, without going round for ever.
    passOnTo = x->xSetErrorHandler (passingOn);
    {
        HostXErrors anotherWindow;
        askAboutAMissingWindow (hostDisplay);
        EXPECT_EQ (hostHandlerCalls, 3);
        askAboutAMissingWindow (frameworkDisplay);
        EXPECT_EQ (hostHandlerCalls, 3);
    }

    x->xCloseDisplay (hostDisplay);
    x->xSetErrorHandler (before);
}

#endif
