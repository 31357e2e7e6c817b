#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The grip in the window's bottom-right corner that sizes the window, within its
    constrainer's limits and proportions.

    It grows with the window (18 points at 100 %) and shows only while the pointer is near
    it, drawn from the grip picture, or the double-size one where a pixel is smaller than a
    point. It watches the pointer over the whole window, which owns it.
*/
class WindowGrip : public juce::ResizableCornerComponent
{
public:
    WindowGrip (juce::Component& window, juce::ComponentBoundsConstrainer* sizeLimits);
    ~WindowGrip() override;

    /** Puts the grip in the window's corner, at the window's scale (1 at 100 %). */
    void placeInCorner (float scale);

    /** Shows or hides the grip for a pointer at this place in the window. */
    void pointerMovedTo (juce::Point<int> positionInWindow);

    bool isShown() const noexcept                            { return shown; }

    void paint (juce::Graphics&) override;

    /** The side of the grip at 100 %, and how far from the corner the pointer shows it. */
    static constexpr int size = 18;
    static constexpr int nearness = 3 * size;

private:
    struct PointerWatcher : public juce::MouseListener
    {
        explicit PointerWatcher (WindowGrip& g) : grip (g) {}
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        WindowGrip& grip;
    };

    juce::Component& window;
    PointerWatcher watcher { *this };
    bool shown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowGrip)
};
