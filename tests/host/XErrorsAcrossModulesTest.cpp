// The test framework and the framework first: X11's headers define macros such as None.
#include "tools/describe/PluginLoading.h"
#include "tests/MessageLoop.h"
#include "RawLv2Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#if JUCE_LINUX && JUCE_PLUGINHOST_LV2

#include <X11/Xlib.h>

extern std::map<juce::String, juce::File> bundles;

namespace
{
    ::Display* hostDisplay = nullptr;
    int hostHandlerCalls = 0;

    // Counts the errors of the host's own connection (the test's framework has its own).
    int hostHandler (::Display* display, XErrorEvent*)
    {
        hostHandlerCalls += display == hostDisplay ? 1 : 0;
        return 0;
    }

    /** A plug-in with its window open, as a host holds it. */
    struct OpenPlugin
    {
        explicit OpenPlugin (const juce::File& bundle) : loaded (loadPlugin (bundle))
        {
            if (loaded.instance == nullptr)
                return;

            editor.reset (loaded.instance->createEditorIfNeeded());
            window.addAndMakeVisible (*editor);
            window.setBounds (editor->getLocalBounds());
            window.addToDesktop (0);
            window.setVisible (true);
            runMessageLoopFor (300);
        }

        ~OpenPlugin() { close(); }

        void close()
        {
            if (editor != nullptr)
            {
                loaded.instance->editorBeingDeleted (editor.get());
                window.removeFromDesktop();
                editor.reset();
            }

            loaded.instance.reset();
            runMessageLoopFor (100);
        }

        LoadedPlugin loaded;
        juce::Component window;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}

TEST (XErrorsAcrossModules, AnXErrorAfterOneFormatIsUnloadedStillReachesTheHostsHandler)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs this under Xvfb)";

    // The host's handler, as GTK's would be, and an X connection of the host's own.
    hostDisplay = XOpenDisplay (nullptr);
    ASSERT_NE (hostDisplay, nullptr);
    const auto before = XSetErrorHandler (hostHandler);
    hostHandlerCalls = 0;

    // Both formats' windows open in one process: the LV2's module installs its handler first,
    // and the VST3's, installed after it, passes the host's errors on to it. The LV2 is driven
    // through its C entry points, as lilv does, which unloads the library with the instance.
    const auto parent = XCreateSimpleWindow (hostDisplay, DefaultRootWindow (hostDisplay), 0, 0, 964, 350, 0, 0, 0);
    XMapWindow (hostDisplay, parent);
    XSync (hostDisplay, False);

    auto lv2 = std::make_unique<RawLv2Host> (bundles["lv2"], 44100.0, 512);
    ASSERT_EQ (lv2->getError(), "");
    ASSERT_TRUE (lv2->openWindow ((unsigned long) parent));
    runMessageLoopFor (200);

    OpenPlugin vst3 (bundles["vst3"]);
    ASSERT_NE (vst3.editor, nullptr) << vst3.loaded.error;

    // The LV2 removed from its track while the VST3's window stays open.
    lv2.reset();
    runMessageLoopFor (100);
    // Our module stays for the handler the VST3's calls (GCC's unique symbols would keep it
    // anyway; other compilers' builds need it kept on purpose).
    EXPECT_TRUE (juce::File ("/proc/self/maps").loadFileAsString().contains (bundles["lv2"].getChildFile ("libKeldorix.so").getFullPathName()));

    // An error of the host's own: through the VST3's handler, and the LV2's, to the host's.
    XWindowAttributes attributes;
    XGetWindowAttributes (hostDisplay, (::Window) 0x1, &attributes);
    XSync (hostDisplay, False);
    EXPECT_EQ (hostHandlerCalls, 1);

    vst3.close();
    XSetErrorHandler (before);
    XDestroyWindow (hostDisplay, parent);
    XCloseDisplay (hostDisplay);
}

#endif
