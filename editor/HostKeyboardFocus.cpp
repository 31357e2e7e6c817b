// On Linux this file needs the framework's X11 declarations. X11's headers define macros such
// as None that break other framework modules, so this file includes only the GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/HostKeyboardFocus.h"

#if JUCE_LINUX || JUCE_BSD

#include <dlfcn.h>

namespace
{
    using juce::X11Symbols;

    bool hasProperty (::Display* display, ::Window window, ::Atom property)
    {
        const juce::XWindowSystemUtilities::GetXProperty value (display, window, property, 0, 1, false, AnyPropertyType);
        return value.success && value.actualType != 0;
    }

    /** A window's parent (0 if the server does not know the window), and the screen's root. */
    ::Window parentOf (::Display* display, ::Window window, ::Window& root)
    {
        auto* symbols = X11Symbols::getInstance();
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        if (symbols->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return 0;

        if (children != nullptr)
            symbols->xFree (children);

        return parent;
    }

    /** The host's top-level window around ours: the nearest ancestor that the window manager
        manages (it carries WM_STATE), or without a window manager the one just below the root. */
    ::Window findHostTopLevel (::Display* display, ::Window window, ::Window& root)
    {
        const auto wmState = X11Symbols::getInstance()->xInternAtom (display, "WM_STATE", True);
        ::Window topLevel = 0;

        for (auto current = window;;)
        {
            const auto parent = parentOf (display, current, root);

            if (parent == 0)
                return 0;

            if (current != window && wmState != 0 && hasProperty (display, current, wmState))
                return current;

            if (parent == root)
                return topLevel;

            topLevel = current = parent;
        }
    }

    bool isWithin (::Display* display, ::Window window, ::Window ancestor)
    {
        ::Window root = 0;

        for (auto current = window; current != 0 && current != root; current = parentOf (display, current, root))
            if (current == ancestor)
                return true;

        return false;
    }

    bool isOneOfOurWindows (::Window window)
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if ((::Window) juce::ComponentPeer::getPeer (i)->getNativeHandle() == window)
                return true;

        return false;
    }

    /** Whether the keyboard is in a window that is neither ours nor in the host's window around
        ours: the user has put it there (a click in another window also closes our menus). */
    bool keyboardIsElsewhere (::Display* display, ::Window root, ::Window hostWindow)
    {
        ::Window focus = 0;
        int revertTo = 0;
        X11Symbols::getInstance()->xGetInputFocus (display, &focus, &revertTo);

        // Where a closed menu or dialog of ours leaves it: nowhere, or the screen itself.
        if (focus == None || focus == PointerRoot || focus == root)
            return false;

        return ! isOneOfOurWindows (focus) && ! isWithin (display, focus, hostWindow);
    }

    void activateThroughWindowManager (::Display* display, ::Window root, ::Window window)
    {
        auto* symbols = X11Symbols::getInstance();

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.send_event = True;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = symbols->xInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the user asked for it, so no focus-stealing rules
        event.xclient.data.l[1] = CurrentTime;

        symbols->xSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    /** The plug-in's X window if it is embedded in a host's window (not one of its own, as the
        Standalone app's), and the display; else 0. Call with the display locked. */
    ::Window embeddedWindowOf (juce::Component& componentInPluginWindow, ::Display*& display)
    {
        auto* peer = componentInPluginWindow.getPeer();

        if (peer == nullptr || dynamic_cast<juce::TopLevelWindow*> (&peer->getComponent()) != nullptr)
            return 0;

        display = juce::XWindowSystem::getInstance()->getDisplay();

        if (X11Symbols::getInstance() == nullptr || display == nullptr)
            return 0;

        const auto window = (::Window) peer->getNativeHandle();
        ::Window root = 0;
        const auto parent = parentOf (display, window, root);

        return parent != 0 && parent != root ? window : 0;
    }

    /** Tab and Shift+Tab, whatever the state of Caps Lock and Num Lock, come to the window from
        anywhere in its host's window: a passive grab, which X starts for the pointer's window
        within the window with the keyboard. The framework's table of X functions lacks it, so
        it comes from the X library the framework has loaded. */
    void grabTab (::Display* display, ::Window window)
    {
        using GrabKey = int (*) (::Display*, int, unsigned int, ::Window, Bool, int, int);
        static const auto grabKey = [] () -> GrabKey
        {
            if (auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
                return reinterpret_cast<GrabKey> (dlsym (library, "XGrabKey"));

            return nullptr;
        }();

        const auto tab = X11Symbols::getInstance()->xKeysymToKeycode (display, XK_Tab);

        if (grabKey == nullptr || tab == 0)
            return;

        for (const unsigned int locks : { 0u, (unsigned int) LockMask, (unsigned int) Mod2Mask, (unsigned int) (LockMask | Mod2Mask) })
            for (const unsigned int shift : { 0u, (unsigned int) ShiftMask })
                grabKey (display, tab, locks | shift, window, True, GrabModeAsync, GrabModeAsync);
    }
}

void returnKeyboardFocusToHost (juce::Component& componentInPluginWindow)
{
    // An open menu or dialog of ours needs the keyboard to stay with us.
    if (componentInPluginWindow.getPeer() == nullptr || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;

    // A host's window may go at any moment: the errors that would cause stay away from the
    // host's handler while our window is open (HostXErrors).
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Display* display = nullptr;
    const auto window = embeddedWindowOf (componentInPluginWindow, display);

    if (window == 0)
        return;

    ::Window root = 0;
    const auto hostWindow = findHostTopLevel (display, window, root);

    if (hostWindow == 0 || keyboardIsElsewhere (display, root, hostWindow))
        return;

    auto* symbols = X11Symbols::getInstance();
    const auto windowManagerCheck = symbols->xInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);

    if (windowManagerCheck != 0 && hasProperty (display, root, windowManagerCheck))
        activateThroughWindowManager (display, root, hostWindow);
    else
        symbols->xSetInputFocus (display, hostWindow, RevertToParent, CurrentTime);
}

void takeKeysFromHost (juce::Component& componentInPluginWindow, bool allKeys)
{
    if (componentInPluginWindow.getPeer() == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Display* display = nullptr;
    const auto window = embeddedWindowOf (componentInPluginWindow, display);
    XWindowAttributes attributes {};

    if (window == 0 || X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0)
        return;

    const long keys = KeyPressMask | KeyReleaseMask;
    const auto mask = allKeys ? (attributes.your_event_mask | keys) : (attributes.your_event_mask & ~keys);

    if (mask != attributes.your_event_mask)
        X11Symbols::getInstance()->xSelectInput (display, window, mask);

    if (! allKeys)
        grabTab (display, window);
}

void takeKeyboardFromHost (juce::Component& componentInPluginWindow)
{
    if (componentInPluginWindow.getPeer() == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Display* display = nullptr;

    if (const auto window = embeddedWindowOf (componentInPluginWindow, display))
        X11Symbols::getInstance()->xSetInputFocus (display, window, RevertToParent, CurrentTime);
}

#else

void returnKeyboardFocusToHost (juce::Component&) {}
void takeKeyboardFromHost (juce::Component&) {}
void takeKeysFromHost (juce::Component&, bool) {}

#endif
