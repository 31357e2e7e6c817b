/*
 * Drives InvisibleKnob directly through its mouse handlers, using events built by mouseEvent, and
 * captures its callbacks in a Recorder as a string of event letters plus the proposed values.
 * Drags are checked to propose values measured from the press point, while the knob's own value
 * stays where showValue put it. Right and middle buttons are checked to do nothing. The painting
 * test renders the knob with the shared PictureLookAndFeel into a transparent image and finds the
 * pointer's angle from its bright pixels.
 */
#include "editor/InvisibleKnob.h"
#include "editor/PictureLookAndFeel.h"
#include "tests/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    // Hooks all four knob callbacks. events records them in order: "[" for gesture start, "v" for
    // each value proposal, "d" for a double-click and "]" for gesture end, so one string
    // comparison checks both order and count. The lambdas capture this, so the Recorder must
    // outlive any event the knob delivers.
    struct Recorder
    {
        explicit Recorder (InvisibleKnob& knob)
        {
            knob.onValueChange = [this] (float v) { proposals.push_back (v); events += "v"; };
            knob.onDoubleClick = [this] { events += "d"; };
            knob.onGestureStart = [this] { events += "["; };
            knob.onGestureEnd = [this] { events += "]"; };
        }

        std::vector<float> proposals;
        std::string events;
    };

    /** Presses at the knob's centre, moves through the offsets, releases. */
    void drag (InvisibleKnob& knob, std::initializer_list<juce::Point<int>> offsets,
               juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        const auto centre = knob.getLocalBounds().getCentre();
        knob.mouseDown (mouseEvent (knob, centre, button));

        for (const auto& offset : offsets)
            knob.mouseDrag (mouseEvent (knob, centre + offset, button));

        // The release happens at the last offset, so offsets must not be empty: end() - 1 on an
        // empty list is undefined.
        knob.mouseUp (mouseEvent (knob, centre + *(offsets.end() - 1), button));
    }

    /** Where the white pointer's pixels lie, as an angle clockwise from straight up. */
    double pointerAngle (const juce::Image& image)
    {
        // Sums the offsets of every pixel brighter than 0.9 from the image centre, taking each
        // pixel at its centre (+0.5).
        double x = 0, y = 0, n = 0;
        for (int py = 0; py < image.getHeight(); ++py)
            for (int px = 0; px < image.getWidth(); ++px)
                if (image.getPixelAt (px, py).getPerceivedBrightness() > 0.9f)
                {
                    x += px + 0.5 - image.getWidth() * 0.5;
                    y += py + 0.5 - image.getHeight() * 0.5;
                    ++n;
                }

        // Image y grows downward, so atan2 (x, -y) measures clockwise from straight up: a pointer
        // straight up gives 0 and one pointing right gives 90. Adding 360 and taking fmod maps the
        // result into [0, 360). With no bright pixel the result is -1, which no expected angle
        // matches.
        return n == 0 ? -1.0 : std::fmod (juce::radiansToDegrees (std::atan2 (x, -y)) + 360.0, 360.0);
    }
}

TEST (InvisibleKnob, DragsProposeValuesFromThePress)
{
    struct Case { float start; std::vector<juce::Point<int>> moves; std::vector<float> expected; };

    // The proposal is the start value plus 1/400 per pixel moved upward, measured from the press
    // rather than from the previous move. For example, from 0.5 a move of -300 gives 1.25, and a
    // later move of -199 gives 0.5 + 199/400 = 0.9975. Moving 5000 down gives 0.5 - 12.5 = -12.
    const std::vector<Case> cases {
        { 0.0f, { { 0, -400 } }, { 1.0f } },
        { 1.0f, { { 0, 400 } }, { 0.0f } },
        { 0.3f, { { 0, -40 } }, { 0.4f } },
        { 0.3f, { { 40, 0 } }, { 0.3f } },                                 // sideways changes nothing
        { 0.5f, { { 0, -300 }, { 0, -200 }, { 0, -199 } }, { 1.25f, 1.0f, 0.9975f } }, // past the end and back
        { 0.5f, { { 0, 5000 } }, { -12.0f } },                              // unclamped: the owner clamps
    };

    for (const auto& c : cases)
    {
        InvisibleKnob knob;
        knob.setSize (56, 56);
        knob.showValue (c.start, {});
        Recorder recorder (knob);

        const auto centre = knob.getLocalBounds().getCentre();
        knob.mouseDown (mouseEvent (knob, centre));
        for (const auto& move : c.moves)
            knob.mouseDrag (mouseEvent (knob, centre + move));
        knob.mouseUp (mouseEvent (knob, centre + c.moves.back()));

        ASSERT_EQ (recorder.proposals.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR (recorder.proposals[i], c.expected[i], 1.0e-6f) << "from " << c.start << ", move " << i;

        // Only showValue moves the knob's value; proposals go out through onValueChange alone.
        EXPECT_EQ (knob.getValue(), c.start) << "the knob never moves itself";
        // Each drag event yields one proposal, even a sideways move that leaves the value at 0.3.
        EXPECT_EQ (recorder.events, "[" + std::string (c.expected.size(), 'v') + "]") << "one gesture per drag";
    }
}

TEST (InvisibleKnob, OtherButtonsDoNothingAndADoubleClickResetsOnce)
{
    InvisibleKnob knob;
    // At 26 by 26 the centre is (13, 13), where the double-clicks land.
    knob.setSize (26, 26);
    Recorder recorder (knob);

    for (const auto button : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        drag (knob, { { 0, -50 } }, button);
        knob.mouseDoubleClick (mouseEvent (knob, { 13, 13 }, button, 2));
    }

    // Neither button started a gesture, proposed a value or reported a double-click.
    EXPECT_EQ (recorder.events, "");

    // A double-click as the framework delivers it: press, release, press, double-click, release.
    const juce::Point<int> centre { 13, 13 };
    knob.mouseDown (mouseEvent (knob, centre));
    knob.mouseUp (mouseEvent (knob, centre));
    knob.mouseDown (mouseEvent (knob, centre, juce::ModifierKeys::leftButtonModifier, 2));
    knob.mouseDoubleClick (mouseEvent (knob, centre, juce::ModifierKeys::leftButtonModifier, 2));
    knob.mouseUp (mouseEvent (knob, centre, juce::ModifierKeys::leftButtonModifier, 2));

    // With exactly one gesture around the "d", the first plain press and release emitted nothing
    // on their own.
    EXPECT_EQ (recorder.events, "[d]");
}

TEST (InvisibleKnob, ThePointerTurnsThroughTheTop)
{
    // Keeps one PictureLookAndFeel alive for the whole test. It is declared before every knob, so
    // every knob is destroyed before it.
    juce::SharedResourcePointer<PictureLookAndFeel> shared;

    // The sweep runs clockwise through the top: 0.5 points straight up, and 0 to 1 spans from
    // 208.8 to 360 + 151.2, which is 302.4 degrees. For example, 0.25 gives 208.8 + 0.25 × 302.4 =
    // 284.4.
    for (const auto& [value, degrees] : { std::pair { 0.0f, 208.8 }, { 0.5f, 0.0 }, { 1.0f, 151.2 }, { 0.25f, 284.4 } })
    {
        InvisibleKnob knob;
        knob.setLookAndFeel (&shared.get());
        knob.setSize (98, 98);
        knob.showValue (value, {});

        // The final true clears the image to transparent, so an alpha of 0 means nothing was
        // painted there.
        juce::Image image (juce::Image::ARGB, 98, 98, true);
        {
            juce::Graphics g (image);
            knob.paintEntireComponent (g, false);
        }

        const auto angle = pointerAngle (image);
        // Wraps the difference into [-180, 180), so 359.5 against 0 counts as half a degree off.
        // The tolerance is 1.5 degrees.
        EXPECT_NEAR (std::fmod (angle - degrees + 540.0, 360.0) - 180.0, 0.0, 1.5) << "value " << value << ": " << angle;
    }

    // The unrotated pointer reaches from the top edge to 4 pixels above the centre.
    InvisibleKnob knob;
    knob.setLookAndFeel (&shared.get());
    knob.setSize (56, 56);
    knob.showValue (0.5f, {});
    juce::Image image (juce::Image::ARGB, 56, 56, true);
    {
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
    }

    // At 56 by 56 the centre is (28, 28), so the tip 4 pixels above it is at y = 24. Row 26 lies
    // past the tip, and (20, 10) lies beside the upright pointer.
    EXPECT_GT (image.getPixelAt (28, 2).getAlpha(), 200);
    EXPECT_GT (image.getPixelAt (28, 21).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (28, 26).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 0);
}
