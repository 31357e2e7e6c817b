// On Linux this file needs the framework's X11 declarations. X11's headers define macros such
// as None that break other framework modules, so this file includes only the GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/HostKeyboardFocus.h"

#if JUCE_LINUX || JUCE_BSD

void returnKeyboardFocusToHost (juce::Component& clickedComponent)
{
    auto* peer = clickedComponent.getPeer();

    // A window of its own, rather than one embedded in a host's window.
    if (peer == nullptr || dynamic_cast<juce::TopLevelWindow*> (&peer->getComponent()) != nullptr)
        return;

    auto* symbols = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (symbols == nullptr || display == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window = (::Window) peer->getNativeHandle();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    if (symbols->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return;

    if (children != nullptr)
        symbols->xFree (children);

    if (parent != 0 && parent != root)
        symbols->xSetInputFocus (display, parent, RevertToParent, CurrentTime);
}

#else

void returnKeyboardFocusToHost (juce::Component&) {}

#endif
