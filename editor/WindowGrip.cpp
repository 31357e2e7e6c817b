/*
 * Keeps the corner resizer sized to the window's scale and shows it only when the pointer is near.
 * A mouse listener on the whole window, children included, passes every move, entry and exit to
 * pointerMovedTo. That method flips the shown flag and repaints. paint draws the grip picture
 * while the grip is shown or being dragged.
 */
#include "editor/WindowGrip.h"

#include "editor/PictureLookAndFeel.h"

WindowGrip::WindowGrip (juce::Component& windowToSize, juce::ComponentBoundsConstrainer* sizeLimits)
    : juce::ResizableCornerComponent (&windowToSize, sizeLimits),
      window (windowToSize)
{
    setAlwaysOnTop (true);
    // Registered with children included, so moves over any control in the window reach the
    // watcher; the destructor removes it before the watcher, a member, is destroyed.
    window.addMouseListener (&watcher, true);
}

WindowGrip::~WindowGrip()
{
    window.removeMouseListener (&watcher);
}

void WindowGrip::placeInCorner (float scale)
{
    const auto side = juce::roundToInt ((float) size * scale);
    setBounds (window.getWidth() - side, window.getHeight() - side, side, side);
}

void WindowGrip::pointerMovedTo (juce::Point<int> position)
{
    // The reach scales with the grip: at scale 1.5 the grip is 27 wide, so the reach is 54 x 27 /
    // 18 = 81.
    const auto reach = juce::roundToInt ((float) nearness * (float) getWidth() / (float) size);
    // A position outside the window, as on exit, always hides the grip.
    const auto near = window.getLocalBounds().contains (position)
                   && position.x >= window.getWidth() - reach && position.y >= window.getHeight() - reach;

    if (near != shown)
    {
        shown = near;
        repaint();
    }
}

void WindowGrip::PointerWatcher::mouseMove (const juce::MouseEvent& event)
{
    grip.pointerMovedTo (event.getEventRelativeTo (&grip.window).getPosition());
}

void WindowGrip::PointerWatcher::mouseEnter (const juce::MouseEvent& event)
{
    mouseMove (event);
}

void WindowGrip::PointerWatcher::mouseExit (const juce::MouseEvent& event)
{
    mouseMove (event);
}

void WindowGrip::paint (juce::Graphics& g)
{
    // Shown while dragged even when the pointer runs ahead of the corner.
    if (! shown && ! isMouseButtonDown())
        return;

    auto* look = PictureLookAndFeel::of (*this);

    if (look == nullptr)
        return;

    const auto pixelsPerPoint = g.getInternalContext().getPhysicalPixelScaleFactor() * (float) getWidth() / (float) size;
    // At scale 1.5 on a display of one pixel per point, the grip gets 1.5 pixels per picture
    // point, so the double-size picture is used.
    const auto& picture = pixelsPerPoint > 1.0f ? look->getDoubleSizeGripImage() : look->getGripImage();

    if (picture.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (picture, getLocalBounds().toFloat());
    }
}
