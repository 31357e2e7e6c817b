#pragma once

/** Without a JUCEApplication the framework installs no X error handler, and the first
    harmless X error (a BadAtom under Xvfb without a window manager) ends the process.
    Installs one that ignores errors. Call after the framework is initialised. */
void ignoreXErrors();
