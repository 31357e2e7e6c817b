// On Linux this file needs the framework's X11 declarations. X11's headers define macros such
// as None that break other framework modules, so this file includes only the GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/HostXErrors.h"

#if JUCE_LINUX || JUCE_BSD

namespace
{
    ::Display* frameworkDisplay = nullptr;
    XErrorHandler previousHandler = nullptr;

    int handleXError (::Display* display, XErrorEvent* event)
    {
        if (display == frameworkDisplay)
            return 0;

        return previousHandler != nullptr ? previousHandler (display, event) : 0;
    }
}

HostXErrors::HostXErrors()
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    // Errors of earlier requests still go where they went.
    juce::X11Symbols::getInstance()->xSync (display, False);
    frameworkDisplay = display;
    previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (handleXError);
    installed = true;
}

HostXErrors::~HostXErrors()
{
    if (! installed)
        return;

    auto* symbols = juce::X11Symbols::getInstance();
    symbols->xSync (frameworkDisplay, False);

    // Someone who installed a handler after ours keeps it.
    const auto current = symbols->xSetErrorHandler (previousHandler);

    if (current != handleXError)
        symbols->xSetErrorHandler (current);

    frameworkDisplay = nullptr;
}

#else

HostXErrors::HostXErrors() = default;
HostXErrors::~HostXErrors() = default;

#endif
