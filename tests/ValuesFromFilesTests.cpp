#include "presets/TreeStream.h"
#include "tests/AudioTestHelpers.h"
#include "tests/MessageLoop.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

namespace
{
    juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    /** Full-scale noise through a processor prepared from silence. */
    juce::AudioBuffer<float> render (KeldorixAudioProcessor& processor)
    {
        processor.prepareToPlay (44100.0, 256);
        auto signal = noise (8192, 1.0f);
        processInBlocks (processor, signal, 256);
        return signal;
    }

    void expectFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "channel " << c << ", sample " << i;
    }

    void expectHostSeesWhatPlays (KeldorixAudioProcessor& processor, const char* path)
    {
        for (const auto& info : parameterTable)
            EXPECT_FLOAT_EQ (processor.getParameters()[info.index]->getValue(),
                             processor.getValueInUse (info.index)) << path << ", " << info.id;
    }
}

TEST (ValuesFromFiles, OutOfRangeAndNonFiniteValuesPlayAsTheLimitedPreset)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        int parameter;
        double stored;
        float played;
    };

    // Out of range: limited to 0..1. Not finite, or too large for a float: the default.
    const Case cases[] { { ParameterIndex::output,   2.0,       1.0f },
                         { ParameterIndex::roomSize, 2.0,       1.0f },
                         { ParameterIndex::roomSize, 1.0000001, 1.0f },
                         { ParameterIndex::damping,  -1.0,      0.0f },
                         { ParameterIndex::dryWet,   -1.0e-9,   0.0f },
                         { ParameterIndex::predelay, 7.5,       1.0f },
                         { ParameterIndex::width,    1.0e300,   0.8f },
                         { ParameterIndex::dryWet,   nan,       0.3f },
                         { ParameterIndex::output,   infinity,  0.5f },
                         { ParameterIndex::predelay, -infinity, 0.3f } };

    TemporaryFolder temp;

    for (const auto& testCase : cases)
    {
        const auto& info = parameterTable[(size_t) testCase.parameter];
        SCOPED_TRACE (juce::String (info.id) + " = " + juce::String (testCase.stored));

        // Everything else at ordinary values, so the case alone makes the difference.
        const std::array<double, numParameters> others { 0.6, 0.5, 0.2, 0.9, 0.1, 0.55 };
        std::array<float, numParameters> played {};

        juce::ValueTree preset ("Keldorix_Preset");
        for (const auto& each : parameterTable)
        {
            const auto value = each.index == testCase.parameter ? testCase.stored : others[(size_t) each.index];
            preset.setProperty (each.id, value, nullptr);
            played[(size_t) each.index] = each.index == testCase.parameter ? testCase.played : (float) value;
        }
        preset.setProperty ("Name", "Crafted", nullptr);

        const auto file = temp / "Crafted.rvp";
        file.replaceWithData (bytesOf (preset).getData(), bytesOf (preset).getSize());

        KeldorixAudioProcessor fromFile;
        fromFile.loadPreset (file.getFullPathName());

        KeldorixAudioProcessor fromState;
        auto state = preset.createCopy();
        state.setProperty ("LastPreset", "", nullptr);
        const auto stateBytes = bytesOf (state);
        fromState.setStateInformation (stateBytes.getData(), (int) stateBytes.getSize());

        // The same preset with the limited values, as a host state: a preset file's values and
        // a host state's are both snapped to the parameters' steps, so both play as this.
        auto limitedTree = state.createCopy();
        for (const auto& each : parameterTable)
            limitedTree.setProperty (each.id, (double) played[(size_t) each.index], nullptr);
        const auto limitedBytes = bytesOf (limitedTree);
        KeldorixAudioProcessor limitedState;
        limitedState.setStateInformation (limitedBytes.getData(), (int) limitedBytes.getSize());

        for (auto* processor : { &fromFile, &fromState })
        {
            EXPECT_FLOAT_EQ (processor->getValueInUse (testCase.parameter), snappedValue (testCase.played));
            expectHostSeesWhatPlays (*processor, processor == &fromFile ? "file" : "state");
        }

        const auto expected = render (limitedState);
        expectFinite (expected);
        EXPECT_TRUE (sameSamples (render (fromFile), expected)) << "preset file";
        EXPECT_TRUE (sameSamples (render (fromState), expected)) << "host state";
    }
}

TEST (ValuesFromFiles, ANotFiniteNumberInARepeatedArrayPropertyReadsAsNothing)
{
    // Found by fuzzing: a tree whose property "ut" is set twice to an array holding NaN. The
    // framework compares the old and new values on the second set, converting NaN to an integer.
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, "bAABdXQAAQUHAQIAAQkE//////////90AAEFBwECAAEFBQ=="));
    const auto bytes = decoded.getMemoryBlock();
    ASSERT_EQ (bytes.getSize(), 34u);

    const auto tree = readTreeFromData (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "l");

    // Arrays nested in arrays, with NaN and infinities among valid numbers, and repeated.
    juce::ValueTree nested ("Keldorix_Preset");
    const juce::Array<juce::var> inner { 0.25, std::numeric_limits<double>::infinity(), "text" };
    const juce::Array<juce::var> outer { std::numeric_limits<double>::quiet_NaN(), juce::var (inner), 0.5 };
    nested.setProperty ("Rv_Width", 0.4, nullptr);
    nested.setProperty ("Extra", outer, nullptr);
    auto nestedBytes = bytesOf (nested);

    // The same property twice in one stream: the count says 3, the last one repeats "Extra".
    juce::MemoryOutputStream twice;
    twice.write (nestedBytes.getData(), nestedBytes.getSize() - 1);
    twice.writeString ("Extra");
    juce::MemoryOutputStream value;
    juce::var (outer).writeToStream (value);
    twice.write (value.getData(), value.getDataSize());
    twice.writeCompressedInt (0);
    auto repeated = twice.getMemoryBlock();
    static_cast<char*> (repeated.getData())[17] = 3; // after the type and the count's length byte

    for (const auto* block : { &nestedBytes, &repeated })
    {
        const auto read = readTreeFromData (block->getData(), block->getSize());
        ASSERT_TRUE (read.isValid());
        EXPECT_EQ ((double) read["Rv_Width"], 0.4);

        const auto* extra = read["Extra"].getArray();
        ASSERT_NE (extra, nullptr);
        ASSERT_EQ (extra->size(), 3);
        EXPECT_TRUE ((*extra)[0].isVoid());
        EXPECT_EQ ((double) (*extra)[2], 0.5);

        const auto* innerRead = (*extra)[1].getArray();
        ASSERT_NE (innerRead, nullptr);
        ASSERT_EQ (innerRead->size(), 3);
        EXPECT_EQ ((double) (*innerRead)[0], 0.25);
        EXPECT_TRUE ((*innerRead)[1].isVoid());
        EXPECT_EQ ((*innerRead)[2].toString(), "text");
    }

    // Through both readers of outside bytes: the rest loads, no value is touched.
    TemporaryFolder temp;
    const auto file = temp / "Found.rvp";
    file.replaceWithData (bytes.getData(), bytes.getSize());

    KeldorixAudioProcessor processor;
    processor.loadPreset (file.getFullPathName());
    EXPECT_EQ (processor.getPresetName(), "Found");
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());

    for (const auto& info : parameterTable)
        EXPECT_FLOAT_EQ (processor.getParameters()[info.index]->getValue(), info.defaultValue) << info.id;
}

TEST (ValuesFromFiles, APresetPathThatIsNotARegularFileIsNotOpened)
{
    TemporaryFolder temp;
    const auto fifo = temp / "Pipe.rvp";
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // A FIFO, and a device (a link to one, as a preset menu would list it).
    const auto device = temp / "Device.rvp";
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, false));

    for (const auto& path : { fifo, device })
    {
        LiveValues values;
        values[ParameterIndex::width] = 0.1f;
        Preset preset (values);

        // Opening the FIFO for reading would wait for a writer that never comes.
        const auto result = preset.loadFrom (path, false);
        EXPECT_EQ (result.getErrorMessage(), "Cannot load") << path.getFullPathName();
        EXPECT_FLOAT_EQ (values[ParameterIndex::width].load(), 0.1f);
        EXPECT_EQ (preset.getFile(), juce::File());
    }
}

TEST (ValuesFromFiles, AnOffGridPresetPlaysWhatTheHostShowsAndSavesAndReopensAsItPlays)
{
    // A hand-made preset between the parameters' 0.01 steps: the host shows 0.45 for 0.4537,
    // so 0.45 is what plays, what the project saves and what it plays again once reopened.
    const std::array<double, numParameters> stored { 0.4537, 0.123456, 0.999, 0.005, 0.3349, 0.6651 };
    juce::ValueTree preset ("Keldorix_Preset");
    for (const auto& info : parameterTable)
        preset.setProperty (info.id, stored[(size_t) info.index], nullptr);

    TemporaryFolder temp;
    const auto file = temp / "Between.rvp";
    const auto bytes = bytesOf (preset);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    KeldorixAudioProcessor processor;
    processor.loadPreset (file.getFullPathName());

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto savedTree = readTreeFromData (saved.getData(), saved.getSize());

    KeldorixAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());

    for (const auto& info : parameterTable)
    {
        const auto played = processor.getValueInUse (info.index);
        EXPECT_EQ (played, snappedValue ((float) stored[(size_t) info.index])) << info.id;
        EXPECT_EQ (processor.getParameters()[info.index]->getValue(), played) << info.id;
        EXPECT_EQ ((float) (double) savedTree[info.id], played) << info.id;
        EXPECT_EQ (reopened.getValueInUse (info.index), played) << info.id;
    }

    EXPECT_TRUE (sameSamples (render (processor), render (reopened)));
}
