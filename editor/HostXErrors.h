#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** While a window of ours is open in a host on Linux, X errors on the framework's own
    connection to the display go nowhere instead of to the host's handler.

    The framework installs no X error handler in a plug-in, and it and we ask about windows that
    may be gone by the time the request arrives (while a menu is open it checks every 10 ms whether
    the window with the keyboard is one of ours, walking up from it). In a GTK host such as
    Ardour, the handler is GTK's, which ends the host on any error. Errors on other connections
    (the host's own) still go to the handler that was there before. Elsewhere, and in the
    Standalone app, which has the framework's handler, this does nothing.

    Editors hold it through a SharedResourcePointer, so it is installed while any is open. */
class HostXErrors
{
public:
    HostXErrors();
    ~HostXErrors();

private:
    bool installed = false;

    JUCE_DECLARE_NON_COPYABLE (HostXErrors)
};
