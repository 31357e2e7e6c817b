#include "presets/PresetFileDialog.h"

namespace
{
    /** The browser and its window, alive until the dialog closes. */
    struct Dialog
    {
        Dialog (bool forSaving, const juce::String& title, const juce::File& start)
            : browser ((forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                  : juce::FileBrowserComponent::openMode) | juce::FileBrowserComponent::canSelectFiles,
                       start, &filter, nullptr),
              window (title, {}, browser, forSaving, browser.findColour (juce::AlertWindow::backgroundColourId), nullptr)
        {
        }

        juce::WildcardFileFilter filter { "*.rvp", "*", "Presets" };
        juce::FileBrowserComponent browser;
        juce::FileChooserDialogBox window;
    };
}

void choosePresetFile (bool forSaving, const juce::String& title, const juce::File& start,
                       juce::Component* over, std::function<void (const juce::File&)> chosen)
{
    auto dialog = std::make_shared<Dialog> (forSaving, title, start);

    // Given its title bar before it shows: changing it later makes a new window, and a modal
    // window that stops showing for a moment counts as dismissed.
    dialog->window.setUsingNativeTitleBar (true);
    dialog->window.centreWithDefaultSize (over != nullptr && over->isShowing() ? over : nullptr);

    dialog->window.enterModalState (true, juce::ModalCallbackFunction::create ([dialog, chosen] (int result)
    {
        const auto file = result != 0 ? dialog->browser.getSelectedFile (0) : juce::File();

        // The window goes once this callback has returned, not from inside its own modal loop.
        juce::MessageManager::callAsync ([dialog] {});
        chosen (file);
    }), false);
}
