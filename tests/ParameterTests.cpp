/*
 * Checks KeldorixAudioProcessor's parameter table: order, IDs, names, defaults, two-decimal text
 * and 0.01 steps. It also checks the mirror of live values, read through getValueInUse. Further
 * tests follow values set by the host, by a preset file, by storing and by a reset into both the
 * parameters and the mirror, and check the update-pending flags for audio and window. The
 * processor's fixed answers about programs and MIDI are checked too. mirrorOf copies the mirror
 * into a vector so that a whole state compares in one expression.
 */
#include "processor/KeldorixAudioProcessor.h"
#include "tests/AudioTestHelpers.h"
#include "tests/PresetFiles.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // Reads getValueInUse for each index from 0 to numParameters - 1, in table order.
    std::vector<float> mirrorOf (const KeldorixAudioProcessor& processor)
    {
        std::vector<float> values;
        for (int i = 0; i < numParameters; ++i)
            values.push_back (processor.getValueInUse (i));
        return values;
    }
}

TEST (Parameters, NewInstanceHasTheTableInOrderWithDefaults)
{
    KeldorixAudioProcessor processor;
    const auto& parameters = processor.getParameters();

    const std::vector<std::tuple<const char*, const char*, float>> expected {
        { "Rv_RoomSize", "Room size", 0.7f },
        { "Rv_DryWet",   "Dry/Wet",   0.3f },
        { "Rv_Damping",  "Damping",   0.3f },
        { "Rv_Width",    "Width",     0.8f },
        { "Rv_Predelay", "Predelay",  0.3f },
        { "Rv_Output",   "Output",    0.5f },
    };

    // Stops before expected could be indexed past its end.
    ASSERT_EQ (parameters.size(), (int) expected.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& [id, name, defaultValue] = expected[(size_t) i];
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_EQ (parameter->paramID, juce::String (id));
        EXPECT_EQ (parameter->getName (100), juce::String (name));
        EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue(), defaultValue);
        EXPECT_FLOAT_EQ (parameters[i]->getValue(), defaultValue);
        EXPECT_EQ (parameter->getLabel(), juce::String());
        // A 0.01 step is why a value of 0.304 is held as 0.3 in the tests below.
        EXPECT_EQ (parameter->range.interval, 0.01f);
        EXPECT_EQ (parameterTable[(size_t) i].index, i);
    }

    EXPECT_EQ (mirrorOf (processor), (std::vector<float> { 0.7f, 0.3f, 0.3f, 0.8f, 0.3f, 0.5f }));
    EXPECT_EQ (processor.getPresetName(), "untittled");

    const auto& groups = processor.getParameterTree();
    // The tree is flat: no subgroups, with all six parameters at the top level.
    ASSERT_EQ (groups.getSubgroups (false).size(), 0);
    EXPECT_EQ (groups.getParameters (false).size(), 6);
}

TEST (Parameters, TextShowsTwoDecimalsAndParsesBack)
{
    KeldorixAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        EXPECT_EQ (parameter->getText (0.7f, 1024), "0.70");

        // Text produced for a value must parse back to that value within 1e-6.
        for (const auto value : { 0.0f, 0.05f, 0.37f, 0.7f, 1.0f })
            EXPECT_NEAR (parameter->getValueForText (parameter->getText (value, 1024)), value, 1.0e-6f);
    }
}

TEST (Parameters, MirrorIsUpdatedBeforeTheCallReturnsAndKeepsTheUnsnappedValue)
{
    KeldorixAudioProcessor processor;

    // Each round first clears the pending updates: takeAudioUpdate takes the audio one and
    // timerCallback delivers the window one. The two flags checked after the change therefore show
    // that this one call set them.
    for (int i = 0; i < numParameters; ++i)
    {
        auto before = mirrorOf (processor);
        takeAudioUpdate (processor);
        processor.timerCallback(); // the window update, delivered

        processor.getParameters()[i]->setValueNotifyingHost (0.304f);

        // The mirror gets the host's raw 0.304 at once, while the parameter itself holds the
        // snapped 0.3.
        before[(size_t) i] = 0.304f;
        EXPECT_EQ (mirrorOf (processor), before) << "parameter " << i;
        EXPECT_NEAR (processor.getParameters()[i]->getValue(), 0.3f, 1.0e-6f);
        EXPECT_TRUE (processor.isAudioUpdatePending());
        EXPECT_TRUE (processor.isWindowUpdatePending());
    }
}

TEST (Parameters, ValuesFromOutsideAreLimitedAndSnappedExactlyAsTheParameterHoldsThem)
{
    KeldorixAudioProcessor processor;
    auto* parameter = processor.getParameters()[ParameterIndex::width];

    for (int i = 0; i <= 10000; ++i)
    {
        const auto value = (float) i / 10000.0f;
        parameter->setValue (value);
        // Exact float equality across all 10001 values on a 1e-4 grid: snappedValue must round
        // exactly as the parameter does.
        ASSERT_EQ (snappedValue (value), parameter->getValue()) << value;
    }

    const auto& width = parameterTable[ParameterIndex::width];
    // limitedValue clamps to 0..1 and snaps. NaN and infinity both fall back to the snapped
    // default, so infinity is not clamped to 1.
    for (const auto& [value, limited] : { std::pair { 1.5f, 1.0f }, { -0.5f, 0.0f }, { 0.25f, 0.25f },
                                          { std::numeric_limits<float>::quiet_NaN(), snappedValue (width.defaultValue) },
                                          { std::numeric_limits<float>::infinity(), snappedValue (width.defaultValue) } })
        EXPECT_EQ (limitedValue (width, value), limited) << value;
}

TEST (Parameters, IdentityProgramsAndMidiAnswers)
{
    KeldorixAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Keldorix");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    juce::MemoryBlock stateBefore;
    processor.getStateInformation (stateBefore);

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Anything");

    juce::MemoryBlock stateAfter;
    processor.getStateInformation (stateAfter);
    // Switching to program 3 and renaming program 0 leave the saved state byte for byte the same.
    EXPECT_EQ (stateBefore, stateAfter);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Outside a VST3 wrapper, every index has an empty program name, including the one existing
    // program 0.
    for (const auto index : { -1, 0, 1, 3, 100 })
        EXPECT_EQ (processor.getProgramName (index), juce::String());
}

TEST (Parameters, TheVst3sOneProgramHasAName)
{
    // The VST3 lists its programs, and a program list entry must have a name.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    KeldorixAudioProcessor processor;
    // The wrapper type applies to the next instance only, so it is put back at once; later
    // instances are built with the undefined type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (1), juce::String());
}

TEST (Parameters, LiveValuesMoveToAndFromTheParameters)
{
    KeldorixAudioProcessor processor;
    const std::vector<float> values { 0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f };

    // A preset file's values pass, on the parameters' steps, through the parameter and its
    // listener back into the mirror.
    TemporaryFolder temp;
    ASSERT_TRUE (writePresetFile (temp / "Hall.rvp", { { 0, values[0] }, { 1, values[1] }, { 2, values[2] },
                                                       { 3, values[3] }, { 4, values[4] }, { 5, values[5] } }));
    processor.loadPreset ((temp / "Hall.rvp").getFullPathName());

    std::vector<float> snapped;
    for (const auto value : values)
        snapped.push_back (snappedValue (value));

    // Values that arrive from a preset reach the mirror snapped, unlike the unsnapped 0.304 a host
    // change leaves there.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (processor.getParameters()[i]->getValue(), snapped[(size_t) i]);
    EXPECT_EQ (mirrorOf (processor), snapped);

    // Storing takes the parameters' own, snapped values.
    processor.getParameters()[ParameterIndex::width]->setValueNotifyingHost (0.304f);
    processor.storeParametersInPreset();
    // Storing replaces the mirror's unsnapped 0.304 with the parameter's own 0.3.
    EXPECT_NEAR (processor.getValueInUse (ParameterIndex::width), 0.3f, 1.0e-6f);

    // A reset brings back every default and keeps the name.
    processor.resetPreset();
    EXPECT_EQ (mirrorOf (processor), (std::vector<float> { 0.7f, 0.3f, 0.3f, 0.8f, 0.3f, 0.5f }));
    // The name stays "Hall", taken from the file name when the preset was loaded.
    EXPECT_EQ (processor.getPresetName(), "Hall");
}
