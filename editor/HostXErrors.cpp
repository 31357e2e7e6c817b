// On Linux this file needs the framework's X11 declarations. X11's headers define macros such
// as None that break other framework modules, so this file includes only the GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/HostXErrors.h"

#if JUCE_LINUX || JUCE_BSD

#include <dlfcn.h>

namespace
{
    ::Display* frameworkDisplay = nullptr;
    XErrorHandler previousHandler = nullptr;
    bool handlerInstalled = false;

    int handleXError (::Display* display, XErrorEvent* event)
    {
        if (display == frameworkDisplay)
            return 0;

        return previousHandler != nullptr ? previousHandler (display, event) : 0;
    }

    /** Whoever installs a handler after ours calls ours for what is not theirs, and hosts unload
        a plug-in's module with its last instance (LV2 hosts do): this module must then stay, or
        the next X error jumps into code that is gone. */
    void keepThisModuleLoaded()
    {
        Dl_info info;

        if (dladdr (reinterpret_cast<void*> (&handleXError), &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

HostXErrors::HostXErrors()
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    // The framework opens its connection anew after it closed it with its last window.
    frameworkDisplay = display;

    if (handlerInstalled)
        return;

    keepThisModuleLoaded();

    // Errors of earlier requests still go where they went.
    juce::X11Symbols::getInstance()->xSync (display, False);
    previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (handleXError);
    handlerInstalled = true;
}

#else

HostXErrors::HostXErrors() = default;

#endif
