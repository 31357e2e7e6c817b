/*
 * Turns drags, double-clicks, keys and accessibility requests into proposals passed to the owner's
 * callbacks, and draws a value only when the owner echoes it back through showValue. One key or
 * accessibility value is one gesture of its own via proposeStep, flagged as stepping while it
 * runs. A drag opens its gesture at its first movement and closes it at the release. KnobValue
 * lets screen readers read and set the knob as a slider.
 */
#include "editor/InvisibleKnob.h"

#include "editor/PictureLookAndFeel.h"

namespace
{
    // Screen coordinates keep the measured distance free of the picture's scale transform;
    // mouseDown divides by the scale itself.
    int screenY (const juce::MouseEvent& e)
    {
        return e.getScreenPosition().y;
    }
}

namespace
{
    /** The knob as a slider, for screen readers: its title, its value in the user's unit, and
        a value that can be set, 0 to 1 in steps of 0.01. */
    class KnobValue : public juce::AccessibilityValueInterface
    {
    public:
        explicit KnobValue (InvisibleKnob& k) : knob (k) {}

        bool isReadOnly() const override                            { return false; }
        double getCurrentValue() const override                     { return knob.getValue(); }
        juce::String getCurrentValueAsString() const override       { return knob.getValueText(); }
        // Any number a client sends goes through proposeStep, which clamps it to 0 to 1.
        void setValue (double newValue) override                    { knob.proposeStep ((float) newValue); }
        void setValueAsString (const juce::String& text) override
        {
            if (const auto proposed = knob.valueFromText (text))
                knob.proposeStep (*proposed);
        }

        // The 0.01 interval matches one unshifted arrow-key step.
        AccessibleValueRange getRange() const override              { return { { 0.0, 1.0 }, 0.01 }; }

    private:
        InvisibleKnob& knob;
    };
}

InvisibleKnob::InvisibleKnob() = default;

void InvisibleKnob::showValue (float newValue, const juce::String& text)
{
    // The owner re-shows every knob on each change it hears of, so only a real change repaints and
    // notifies screen readers.
    if (newValue == value && text == valueText)
        return;

    value = newValue;
    valueText = text;
    repaint();

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

void InvisibleKnob::proposeStep (float proposed)
{
    // The owner's onGestureEnd reads isStepping before this setter restores the flag, so it learns
    // that this change was a step.
    const juce::ScopedValueSetter<bool> asStep (stepping, true);
    onGestureStart();
    // A step past either end is clamped, e.g. 0.995 + 0.01 gives 1.
    onValueChange (juce::jlimit (0.0f, 1.0f, proposed));
    onGestureEnd();
}

bool InvisibleKnob::controlKeyPressed (const juce::KeyPress& key)
{
    const auto step = key.getModifiers().isShiftDown() ? 0.1f : 0.01f;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        proposeStep (value + step);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        proposeStep (value - step);
    else if (code == juce::KeyPress::homeKey)
        proposeStep (0.0f);
    else if (code == juce::KeyPress::endKey)
        proposeStep (1.0f);
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        const juce::ScopedValueSetter<bool> asStep (stepping, true);
        onGestureStart();
        onDoubleClick();
        onGestureEnd();
    }
    else
        return false;

    return true;
}

std::unique_ptr<juce::AccessibilityHandler> InvisibleKnob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<KnobValue> (*this) });
}

void InvisibleKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    // The cursor hides and keeps counting past the screen's edges until the release.
    e.source.enableUnboundedMouseMovement (true, false);
    dragStartY = screenY (e);
    // The drag measures from the value last shown. The next step sets the scale: a window at 200 %
    // with a global scale of 1 gives 2, so the whole range takes 800 pixels. The floor of 0.01
    // keeps the division in mouseDrag finite.
    dragStartValue = value;

    // 400 pixels of the window at 100 % for the whole range, as many more as the window is larger.
    pixelsPerPoint = juce::jmax (0.01f, juce::Component::getApproximateScaleFactorForComponent (this)
                                           / juce::Desktop::getInstance().getGlobalScaleFactor());
}

void InvisibleKnob::mouseEnter (const juce::MouseEvent&)
{
    onPointerOver (true);
}

void InvisibleKnob::mouseExit (const juce::MouseEvent&)
{
    onPointerOver (false);
}

void InvisibleKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    // A press with no movement opens no gesture, and mouseUp then has nothing to close.
    if (! inGesture)
    {
        inGesture = true;
        onGestureStart();
    }

    // Upward movement raises the value: 100 pixels up at 100 % adds 100 × 0.0025 = 0.25. The
    // result is not clamped here.
    onValueChange ((float) (dragStartY - screenY (e)) * 0.0025f / pixelsPerPoint + dragStartValue);
    repaint();
}

void InvisibleKnob::mouseUp (const juce::MouseEvent&)
{
    if (inGesture)
    {
        inGesture = false;
        onGestureEnd();
    }
}

void InvisibleKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    // Inside a drag's open gesture, the reset joins that gesture instead of opening a second one.
    if (inGesture)
    {
        onDoubleClick();
        return;
    }

    onGestureStart();
    onDoubleClick();
    onGestureEnd();
}

void InvisibleKnob::paint (juce::Graphics& g)
{
    // The keyboard's focus: a ring in the artwork's teal around the knob.
    if (showsFocusRing())
    {
        g.setColour (focusRingColour());
        g.drawEllipse (getLocalBounds().toFloat().reduced (1.0f), 2.0f);
    }

    auto* look = PictureLookAndFeel::of (*this);

    // Without the picture's look-and-feel only the focus ring is drawn.
    if (look == nullptr)
        return;

    // The double-size pointer where there are more pixels than points, the same size on screen.
    const auto sharp = g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f && look->getDoubleSizePointerImage().isValid();
    const auto& pointer = sharp ? look->getDoubleSizePointerImage() : look->getPointerImage();

    const auto h = (float) getWidth() * 0.5f;
    // The pointer sweeps 84 % of a turn, centred on straight up. Value 0.5 gives 0.5 + π/π… a full
    // turn, so it points up; 0 lies 0.08 of a turn past straight down.
    const auto angle = (value * 0.84f + 0.08f) * juce::MathConstants<float>::twoPi + juce::MathConstants<float>::pi;
    g.addTransform (juce::AffineTransform::rotation (angle, h, h));

    // The pointer image is stretched into a 7-wide strip from the top edge to 4 short of the
    // centre, and the rotation above turns it.
    if (pointer.isValid())
        g.drawImage (pointer, { h - 3.5f, 0.0f, 7.0f, h - 4.0f }, juce::RectanglePlacement::stretchToFit);
}
