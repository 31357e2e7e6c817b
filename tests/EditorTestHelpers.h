#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A left, right or middle button event on a component, at a position in its coordinates. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position,
                                    juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier,
                                    int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), juce::ModifierKeys (button),
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position.toFloat(), now, clicks, false };
}

/** The menu's entries at one level, as "text" with markers: "-" a separator, "[x]" ticked,
    "(off)" disabled, "/" a submenu. */
inline juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
        {
            entries.add ("-");
            continue;
        }

        entries.add (item.text + (item.subMenu != nullptr ? "/" : "") + (item.isTicked ? " [x]" : "")
                     + (item.isEnabled ? "" : " (off)"));
    }

    return entries;
}

/** The submenu of a menu entry by its text, or nullptr. */
inline const juce::PopupMenu* submenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().subMenu.get();

    return nullptr;
}
