/*
 * Checks the text the editor shows for a parameter's value, and when the floating readout appears.
 * ValueText::forParameter gets a parameter index, a normalised value and a sample rate, and its
 * result is compared with fixed strings. An opened editor is then driven with synthetic mouse
 * events on its knobs and with a host-side parameter change. After each event the test checks the
 * readout's visibility, placement, knob name and value text.
 */
#include "editor/KeldorixAudioProcessorEditor.h"
#include "editor/ValueText.h"
#include "tests/EditorTestHelpers.h"
#include "tests/MessageLoop.h"
#include "tests/OpenEditor.h"
#include "tests/ScopedHome.h"

#include <gtest/gtest.h>

TEST (ValueText, ShowsEachParameterInItsUnit)
{
    // One expectation: the parameter index, its normalised 0..1 value, the sample rate passed
    // along, and the exact string wanted.
    struct Case
    {
        int parameter;
        float value;
        double sampleRate;
        const char* text;
    };

    // Percentages round to whole numbers, so 0.333 shows 33 %. Predelay maps 0..1 linearly onto
    // 0..500 ms: 0.3 gives 150.0 ms, and a sample rate of 0 still yields 0.123 × 500 = 61.5 ms.
    // Output shows 0.5 as 0.0 dB and 1.0 as 20·log10(21) ≈ +26.4 dB.
    const Case cases[] { { ParameterIndex::roomSize, 0.0f,  44100.0, "0 %" },
                         { ParameterIndex::roomSize, 0.7f,  44100.0, "70 %" },
                         { ParameterIndex::dryWet,   0.5f,  44100.0, "50 %" },
                         { ParameterIndex::damping,  0.333f, 44100.0, "33 %" },
                         { ParameterIndex::width,    1.0f,  44100.0, "100 %" },
                         // The delay in use: whole samples of 22051 at 44.1 kHz, 24001 at 48 kHz.
                         { ParameterIndex::predelay, 0.0f,  48000.0, "0.0 ms" },
                         { ParameterIndex::predelay, 0.3f,  44100.0, "150.0 ms" },
                         { ParameterIndex::predelay, 0.5f,  48000.0, "250.0 ms" },
                         { ParameterIndex::predelay, 1.0f,  48000.0, "500.0 ms" },
                         { ParameterIndex::predelay, 0.123f, 0.0,    "61.5 ms" },
                         // The output gain curve: silent, unity at the centre, 21 times at the top.
                         { ParameterIndex::output,   0.0f,  44100.0, "-inf dB" },
                         { ParameterIndex::output,   0.25f, 44100.0, "-14.8 dB" },
                         { ParameterIndex::output,   0.5f,  44100.0, "0.0 dB" },
                         { ParameterIndex::output,   0.75f, 44100.0, "+13.4 dB" },
                         { ParameterIndex::output,   1.0f,  44100.0, "+26.4 dB" } };

    for (const auto& c : cases)
        EXPECT_EQ (ValueText::forParameter (c.parameter, c.value, c.sampleRate), c.text)
            << parameterTable[(size_t) c.parameter].id << " " << c.value << " at " << c.sampleRate;
}

TEST (ValueReadout, ShowsTheKnobUnderThePointerOrBeingDraggedAndFollowsItsValue)
{
    ScopedHome home;
    KeldorixAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    OpenEditor open (processor);
    auto* editor = open.editor;
    ASSERT_NE (editor, nullptr);
    // One readout component serves every knob, and it stays hidden until a knob is hovered or
    // dragged.
    auto& readout = editor->getReadout();
    EXPECT_FALSE (readout.isVisible());

    // Every knob's readout lies in the window, clear of its knob.
    for (int i = 0; i < numParameters; ++i)
    {
        auto& knob = editor->getKnob (i);
        knob.mouseEnter (mouseEvent (knob, { 5, 5 }));
        ASSERT_TRUE (readout.isVisible()) << i;
        EXPECT_EQ (readout.getKnobName(), parameterTable[(size_t) i].name);
        EXPECT_TRUE (editor->getLocalBounds().contains (readout.getBounds())) << i;
        EXPECT_FALSE (readout.getBounds().intersects (knob.getBounds())) << i;
        knob.mouseExit (mouseEvent (knob, { 5, 5 }));
        EXPECT_FALSE (readout.isVisible()) << i;
    }

    // Predelay, dragged: the value follows the drag, stays while the pointer leaves, goes on release.
    auto& knob = editor->getKnob (ParameterIndex::predelay);
    const auto centre = knob.getLocalBounds().getCentre();
    knob.mouseEnter (mouseEvent (knob, centre));
    // The default predelay of 0.3 reads as 150.0 ms.
    EXPECT_EQ (readout.getValueText(), "150.0 ms");

    knob.mouseDown (mouseEvent (knob, centre));
    // Forty pixels up moves predelay from 0.3 to 0.4, which reads as 200.0 ms.
    knob.mouseDrag (mouseEvent (knob, centre.translated (0, -40)));
    EXPECT_EQ (readout.getValueText(), "200.0 ms");
    // Leaving the knob in the middle of a drag keeps the readout; only the release hides it.
    knob.mouseExit (mouseEvent (knob, centre.translated (0, -40)));
    EXPECT_TRUE (readout.isVisible());

    const auto review = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto file = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("editor-readout.png");
    // The old image is removed first, so a failed write cannot leave a stale picture in the review
    // folder.
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (review, out));

    knob.mouseUp (mouseEvent (knob, centre.translated (0, -40)));
    EXPECT_FALSE (readout.isVisible());

    // Automation while it is shown.
    auto& output = editor->getKnob (ParameterIndex::output);
    output.mouseEnter (mouseEvent (output, { 3, 3 }));
    EXPECT_EQ (readout.getValueText(), "0.0 dB");
    processor.getParameters()[ParameterIndex::output]->setValueNotifyingHost (1.0f);
    // The processor's timer is run by hand. The readout then updates through the message loop,
    // which is polled until the text matches or the limit passes.
    processor.timerCallback();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return readout.getValueText() == "+26.4 dB"; }, 1000)) << readout.getValueText();
}
