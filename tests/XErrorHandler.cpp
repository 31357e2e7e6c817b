// X11's headers define macros such as None that break other framework modules, so this file
// includes only what it needs.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/XErrorHandler.h"

void ignoreXErrors()
{
    juce::Desktop::getInstance().getDisplays();

    if (auto* symbols = juce::X11Symbols::getInstance())
        symbols->xSetErrorHandler ([] (::Display*, ::XErrorEvent*) { return 0; });
}
