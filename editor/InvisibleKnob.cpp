#include "editor/InvisibleKnob.h"

#include "editor/SharedCommonData.h"

namespace
{
    int screenY (const juce::MouseEvent& e)
    {
        return e.getScreenPosition().y;
    }
}

void InvisibleKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    // The cursor hides and keeps counting past the screen's edges until the release.
    e.source.enableUnboundedMouseMovement (true, false);
    dragStartY = screenY (e);
    dragStartValue = value;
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

    if (! inGesture)
    {
        inGesture = true;
        onGestureStart();
    }

    onValueChange ((float) (dragStartY - screenY (e)) * 0.0025f + dragStartValue);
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
    auto* shared = SharedCommonData::instance;

    if (shared == nullptr)
        return;

    // The double-size pointer where there are more pixels than points, the same size on screen.
    const auto sharp = g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f && shared->getDoubleSizePointerImage().isValid();
    const auto& pointer = sharp ? shared->getDoubleSizePointerImage() : shared->getPointerImage();

    const auto h = (float) getWidth() * 0.5f;
    const auto angle = (value * 0.84f + 0.08f) * juce::MathConstants<float>::twoPi + juce::MathConstants<float>::pi;
    g.addTransform (juce::AffineTransform::rotation (angle, h, h));

    if (pointer.isValid())
        g.drawImage (pointer, { h - 3.5f, 0.0f, 7.0f, h - 4.0f }, juce::RectanglePlacement::stretchToFit);
}
