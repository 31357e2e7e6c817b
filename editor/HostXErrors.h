#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Once a window of ours has opened in a host on Linux, X errors on the framework's own
    connection to the display go nowhere instead of to the host's handler.

    The framework installs no X error handler in a plug-in, and it and we ask about windows that
    may be gone by the time the request arrives (while a menu is open it checks every 10 ms whether
    the window with the keyboard is one of ours, walking up from it). In a GTK host such as
    Ardour, the handler is GTK's, which ends the host on any error. Errors on other connections
    (the host's own) still go to the handler that was there before. Elsewhere, and in the
    Standalone app, which has the framework's handler, this does nothing.

    The handler is installed with the first window, put back over any that replaced it with each
    window after, and stays for the life of the process, and so does this module: the window the
    framework's wrapper holds our editor in is destroyed after the editor, and another module
    (our other format, another plug-in) may have installed its handler after ours and call ours
    for errors that are not its own, long after our last instance is gone. */
class HostXErrors
{
public:
    HostXErrors();

private:
    JUCE_DECLARE_NON_COPYABLE (HostXErrors)
};
