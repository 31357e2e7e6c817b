/*
 * Shows the current preset's name over the window's preset display. A click, a key or a screen
 * reader's press opens one popup menu. The menu gathers undo and redo, the A/B comparison, preset
 * stepping, loading and saving, the preset folder's files and the window sizes. Menu actions call
 * straight into the processor and then repaint the selector if it still exists; the window itself
 * is reached only through the hooks given to the constructor.
 */
#include "editor/PresetSelector.h"

#include "common/Palette.h"
#include "common/WindowScale.h"
#include "editor/EditKeys.h"
#include "editor/PresetMenu.h"
#include "presets/PresetFolder.h"

PresetSelector::PresetSelector (KeldorixAudioProcessor& processorToShow, WindowHooks hooks)
    : processor (processorToShow),
      window (std::move (hooks))
{
    // Not opaque, so the background picture behind shows through around the text.
    setOpaque (false);
}

juce::String PresetSelector::getShownText() const
{
    const auto file = processor.getPresetFile();

    // Covers an empty path as well as a path whose file no longer exists.
    if (! file.existsAsFile())
        return "(none)";

    // Marked, as editors mark a document with unsaved changes, while the values differ from the file's.
    return file.getFileNameWithoutExtension() + (processor.presetValuesDifferFromFile() ? " *" : "");
}

void PresetSelector::paint (juce::Graphics& g)
{
    const auto usable = processor.getPresetFile().existsAsFile();

    g.setColour (usable ? juce::Colours::white : Palette::unavailableText);
    // Text too wide for the box is cut short with an ellipsis rather than spilling over.
    g.drawText (getShownText(), getLocalBounds().toFloat(), juce::Justification::centred, true);

    // The keyboard's focus, in the artwork's teal.
    if (showsFocusRing())
    {
        g.setColour (focusRingColour());
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 2.5f, 1.5f);
    }
}

bool PresetSelector::controlKeyPressed (const juce::KeyPress& key)
{
    return pressesOnKey (key, [this] { showMenu(); });
}

std::unique_ptr<juce::AccessibilityHandler> PresetSelector::createAccessibilityHandler()
{
    return createButtonHandler ([this] { showMenu(); });
}

void PresetSelector::stepPreset (KeldorixAudioProcessor& processorToStep, int direction)
{
    // A folder without presets yields an empty file, and then nothing is loaded.
    if (const auto file = steppedPreset (getPresetFolder(), processorToStep.getPresetFile(), direction); file != juce::File())
        processorToStep.loadPreset (file.getFullPathName());
}

juce::PopupMenu PresetSelector::createMenu()
{
    auto& plugin = processor;
    const auto currentFile = plugin.getPresetFile();
    juce::Component::SafePointer<PresetSelector> self (this);

    // Each action repaints the selector afterwards, if it is still there.
    const auto then = [self] (std::function<void()> operation)
    {
        // The safe pointer is null once the selector has been deleted, before or during the
        // action, and the repaint is then skipped.
        return [self, operation]
        {
            operation();

            if (self != nullptr)
                self->repaint();
        };
    };

    juce::PopupMenu menu;
    const auto addItem = [&menu] (const juce::String& text, bool enabled, const juce::KeyPress& key, std::function<void()> action)
    {
        juce::PopupMenu::Item item (text);
        item.setEnabled (enabled);
        item.setAction (std::move (action));

        // The key is only shown beside the item; choosing the item still runs its action.
        if (key.isValid())
            item.shortcutKeyDescription = key.getTextDescriptionWithIcons();

        menu.addItem (std::move (item));
    };

    // Taking back, comparing and stepping through presets.
    const auto current = plugin.isBCurrent() ? "B" : "A", other = plugin.isBCurrent() ? "A" : "B";
    addItem ("Undo", plugin.canUndo(), undoKey, then ([&plugin] { plugin.undo(); }));
    addItem ("Redo", plugin.canRedo(), redoKey, then ([&plugin] { plugin.redo(); }));
    menu.addSeparator();
    addItem (juce::String ("Switch to ") + other, true, {}, then ([&plugin] { plugin.switchComparedSetting(); }));
    addItem (juce::String ("Copy ") + current + " to " + other, true, {}, then ([&plugin] { plugin.copyToOtherSetting(); }));
    menu.addSeparator();
    addItem ("Previous preset", true, {}, then ([&plugin] { stepPreset (plugin, -1); }));
    addItem ("Next preset", true, {}, then ([&plugin] { stepPreset (plugin, 1); }));
    menu.addSeparator();

    menu.addItem ("Reset", then ([&plugin] { plugin.resetPreset(); }));
    menu.addSeparator();
    // Passes an empty path, unlike the folder items below, which pass a file's full path.
    menu.addItem ("Load ...", then ([&plugin] { plugin.loadPreset ({}); }));
    menu.addItem ("Save", currentFile.existsAsFile(), false, then ([&plugin] { plugin.savePreset(); }));
    menu.addItem ("Save as ...", then ([&plugin] { plugin.savePresetAs(); }));
    menu.addSeparator();

    addFolderToMenu (menu, getPresetFolder(), currentFile, [then, &plugin] (const juce::File& file)
    {
        // The wrapped action is built and run at once when the item is chosen.
        then ([&plugin, file] { plugin.loadPreset (file.getFullPathName()); })();
    });

    // The window's sizes, the current one ticked.
    juce::PopupMenu sizes;

    for (const auto step : WindowScale::steps)
    {
        // A tolerance, because the scale is a float that need not equal a step exactly: 1.003
        // still ticks the 100 % item.
        const auto ticked = std::abs (window.getScale() - step) < 0.005f;
        // The label rounds the step to a whole percent, so a step of 0.75 reads "75 %".
        sizes.addItem (juce::String (juce::roundToInt (step * 100.0f)) + " %", true, ticked, [self, step]
        {
            if (self != nullptr)
                self->window.scaleChosen (step);
        });
    }

    menu.addSeparator();
    menu.addSubMenu ("Window size", sizes);

    return menu;
}

void PresetSelector::mouseDown (const juce::MouseEvent&)
{
    showMenu();
}

void PresetSelector::showMenu()
{
    auto menu = createMenu();
    // Drawn with the selector's look and feel, so the menu takes the window's popup style.
    menu.setLookAndFeel (&getLookAndFeel());

    juce::Component::SafePointer<PresetSelector> self (this);
    // The menu is placed against the selector and is at least as wide. The callback runs for any
    // result, dismissal included, so the hooks learn of every close.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                        [self] (int)
                        {
                            if (self != nullptr)
                                self->window.menuClosed();
                        });
}
