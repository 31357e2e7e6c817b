// On Linux this file needs the framework's X11 declarations. X11's headers define macros such
// as None that break other framework modules, so this file includes only the GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/HostXErrors.h"

#if JUCE_LINUX || JUCE_BSD

#include <dlfcn.h>

#include <array>

namespace
{
    ::Display* frameworkDisplay = nullptr;

    // The handlers ours was installed over, the latest last: ours is installed anew over
    // whatever is there with each first window.
    std::array<XErrorHandler, 8> handlersUnderOurs {};
    size_t numHandlersUnderOurs = 0;
    bool moduleKept = false;
    thread_local size_t depth = 0;

    int handleXError (::Display* display, XErrorEvent* event)
    {
        if (display == frameworkDisplay)
            return 0;

        // A handler that ours was installed over may pass errors on to ours again (our other
        // format's, another plug-in's, installed over ours before): each time round, the one
        // ours was installed over before that answers, so that every handler is asked once.
        if (depth >= numHandlersUnderOurs)
            return 0;

        const auto next = handlersUnderOurs[numHandlersUnderOurs - 1 - depth];

        if (next == nullptr || next == handleXError)
            return 0;

        ++depth;
        const auto result = next (display, event);
        --depth;
        return result;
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

    if (! moduleKept)
    {
        keepThisModuleLoaded();
        moduleKept = true;
    }

    // Errors of earlier requests still go where they went. A handler installed over ours since
    // (a toolkit's that replaces rather than passes on) has ours put back over it.
    auto* symbols = juce::X11Symbols::getInstance();
    symbols->xSync (display, False);
    const auto current = symbols->xSetErrorHandler (handleXError);

    if (current == handleXError)
        return;

    if (numHandlersUnderOurs < handlersUnderOurs.size())
        handlersUnderOurs[numHandlersUnderOurs++] = current;
    else
        symbols->xSetErrorHandler (current);    // no room to pass errors on to it: left as it was
}

#else

HostXErrors::HostXErrors() = default;

#endif
