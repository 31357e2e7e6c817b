/*
 * Tests how the processor saves and restores host state through getStateInformation and
 * setStateInformation, using JUCE's binary ValueTree format. The restore helper serialises a tree
 * and hands it to a processor, and fullState builds a complete "Keldor_data" tree with every
 * parameter, a name and a LastPreset path. The tests cover the exact bytes of a fresh state and
 * the snapping of values to 0.01 steps across instances. They also cover defaults and limits for
 * missing, damaged, out-of-range and non-finite input, and which LastPreset paths are accepted as
 * the document file. The last test shows that a restore on another thread is published through the
 * preset snapshot at once and reaches the document on the message thread.
 */
#include "processor/KeldorixAudioProcessor.h"
#include "tests/MessageLoop.h"
#include "tests/PresetFiles.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
    // Writes the tree in the same binary form that setStateInformation reads, so a test can
    // hand-craft any state.
    void restore (KeldorixAudioProcessor& processor, const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        processor.setStateInformation (out.getData(), (int) out.getDataSize());
    }

    // Gives each parameter the value 0.11 × (index + 1): 0.11 for index 0 up to 0.66 for index 5.
    // All the values are distinct, within range and away from the defaults.
    juce::ValueTree fullState (const char* lastPreset)
    {
        juce::ValueTree tree ("Keldor_data");
        for (const auto& info : parameterTable)
            tree.setProperty (info.id, 0.11 * (info.index + 1), nullptr);
        tree.setProperty ("Name", "Stored", nullptr);
        tree.setProperty ("LastPreset", lastPreset, nullptr);
        return tree;
    }
}

TEST (HostState, AFreshInstanceWritesTheDefaultsByteForByte)
{
    KeldorixAudioProcessor processor;

    juce::MemoryOutputStream expected;
    expected.writeString ("Keldor_data");
    // Eight properties: the six parameters, then Name and LastPreset. For the bytes to match, the
    // stream must list them in this order.
    expected.writeCompressedInt (8);

    for (const auto& info : parameterTable)
    {
        expected.writeString (info.id);
        expected.write ("\x01\x09\x04", 3);
        // Defaults are stored as doubles, widened from the float table values.
        expected.writeDouble ((double) info.defaultValue);
    }

    expected.writeString ("Name");
    expected.write ("\x01\x0b\x05untittled", 12);
    expected.writeByte (0);
    expected.writeString ("LastPreset");
    expected.write ("\x01\x02\x05\x00", 4);
    expected.writeByte (0);

    EXPECT_EQ (stateOf (processor), expected.getMemoryBlock());
}

TEST (HostState, RoundTripBetweenInstancesSnapsTheValues)
{
    TemporaryFolder temp;
    const auto file = temp / "Plate.rvp";

    KeldorixAudioProcessor source;
    // Restoring a tree with an absolute .rvp path first gives the source a document file to carry
    // across.
    auto named = fullState (file.getFullPathName().toRawUTF8());
    named.setProperty ("Name", "Plate", nullptr);
    restore (source, named);
    // Values off the 0.01 grid: 0.123 snaps to 0.12, 0.456 to 0.46, 0.004 to 0.0 and 0.996 to 1.0.
    const std::array<float, numParameters> values { 0.123f, 0.456f, 0.004f, 0.996f, 0.5f, 0.25f };
    for (const auto& info : parameterTable)
        source.getParameters()[info.index]->setValueNotifyingHost (values[(size_t) info.index]);

    KeldorixAudioProcessor target;
    const auto blob = stateOf (source);
    target.setStateInformation (blob.getData(), (int) blob.getSize());

    for (const auto& info : parameterTable)
    {
        // Same rounding as the processor's steps, e.g. round(45.6) / 100 = 0.46.
        const auto snapped = std::round (values[(size_t) info.index] * 100.0f) / 100.0f;
        EXPECT_NEAR (target.getParameters()[info.index]->getValue(), snapped, 1.0e-6f) << info.id;
        // The value the audio uses must equal the host's value exactly, not just nearly.
        EXPECT_EQ (target.getValueInUse (info.index), target.getParameters()[info.index]->getValue());
    }

    EXPECT_EQ (target.getPresetName(), "Plate");
    EXPECT_EQ (target.getPresetFile(), file);
    EXPECT_EQ (target.getPresetSnapshot().file, file);

    // Saving again writes the snapped values, and that state restores to the same bytes.
    const auto snappedBlob = stateOf (target);
    KeldorixAudioProcessor third;
    third.setStateInformation (snappedBlob.getData(), (int) snappedBlob.getSize());
    // Already-snapped values restore without change, so the saved bytes are stable from the second
    // save on.
    EXPECT_EQ (stateOf (third), snappedBlob);
}

TEST (HostState, MissingDamagedAndOutOfRangeStateTakesDefaultsAndLimits)
{
    TemporaryFolder temp;

    KeldorixAudioProcessor processor;
    restore (processor, fullState ((temp / "Before.rvp").getFullPathName().toRawUTF8()));
    ASSERT_EQ (processor.getPresetFile(), temp / "Before.rvp");

    // An empty state resets every parameter to its default, names the preset "Unnamed" and drops
    // the document file.
    processor.setStateInformation (nullptr, 0);
    for (const auto& info : parameterTable)
        EXPECT_FLOAT_EQ (processor.getParameters()[info.index]->getValue(), info.defaultValue) << info.id;
    EXPECT_EQ (processor.getPresetName(), "Unnamed");
    EXPECT_EQ (processor.getPresetFile(), juce::File());

    auto tree = fullState ("");
    // A missing property takes its default (width 0.8), while the others keep the tree's values,
    // e.g. room size 0.11 from index 0.
    tree.removeProperty ("Rv_Width", nullptr);
    // An out-of-range number is clamped to the top of the range rather than replaced by the
    // default.
    tree.setProperty ("Rv_Output", 1.234, nullptr);
    restore (processor, tree);

    EXPECT_FLOAT_EQ (processor.getParameters()[ParameterIndex::width]->getValue(), 0.8f);
    EXPECT_FLOAT_EQ (processor.getParameters()[ParameterIndex::roomSize]->getValue(), 0.11f);
    EXPECT_EQ (processor.getParameters()[ParameterIndex::output]->getValue(), 1.0f);
    EXPECT_EQ (processor.getValueInUse (ParameterIndex::output), 1.0f);

    // Garbage of every size leaves every value within its range, the same for the host as in
    // use, and a state that saves and restores to the same bytes.
    juce::Random random (3);
    // Forty-three sizes, 1, 8, 15, … up to 295; the fixed seed makes the junk the same on every
    // run.
    for (int size = 1; size < 300; size += 7)
    {
        juce::MemoryBlock junk ((size_t) size);
        random.fillBitsRandomly (junk.getData(), junk.getSize());
        processor.setStateInformation (junk.getData(), size);

        for (const auto& info : parameterTable)
        {
            const auto value = processor.getParameters()[info.index]->getValue();
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << size << ", " << info.id;
            EXPECT_EQ (processor.getValueInUse (info.index), value) << size << ", " << info.id;
        }

        // Whatever the junk left behind must save and restore through a fresh instance to
        // identical bytes.
        const auto saved = stateOf (processor);
        KeldorixAudioProcessor other;
        other.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (stateOf (other), saved) << size;
    }
}

TEST (HostState, NumbersThatAreNotFiniteTakeTheDefaultsAndTheAudioStaysClean)
{
    KeldorixAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    auto tree = fullState ("");
    tree.setProperty ("Rv_RoomSize", std::numeric_limits<double>::quiet_NaN(), nullptr);
    tree.setProperty ("Rv_Output", std::numeric_limits<double>::infinity(), nullptr);
    // Unlike 1.234, which was clamped, a non-finite number takes the default, so width gets 0.8
    // and not 1.0.
    tree.setProperty ("Rv_Width", 1.0e300, nullptr); // infinite once narrowed to float
    tree.setProperty ("Name", std::numeric_limits<double>::quiet_NaN(), nullptr);
    // A LastPreset that is a number, and not finite, gives no document file.
    tree.setProperty ("LastPreset", -std::numeric_limits<double>::infinity(), nullptr);
    restore (processor, tree);

    EXPECT_FLOAT_EQ (processor.getParameters()[ParameterIndex::roomSize]->getValue(), 0.7f);
    EXPECT_FLOAT_EQ (processor.getParameters()[ParameterIndex::output]->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (processor.getParameters()[ParameterIndex::width]->getValue(), 0.8f);
    // A name that is a number, and not finite, is no name at all.
    EXPECT_EQ (processor.getPresetName(), "Unnamed");
    EXPECT_EQ (processor.getPresetFile(), juce::File());

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    // One impulse in the left channel, processed as a single block.
    block.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    // With the defaults in place of the non-finite values, every output sample on both channels
    // must be finite.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (block.getSample (c, i)));
}

TEST (HostState, OnlyAnAbsolutePathToAPresetFileBecomesTheDocumentFile)
{
    TemporaryFolder temp;
    const auto preset = temp / "Mine.rvp";

    // A path must be absolute and end in .rvp; it is accepted even when the file or its folder
    // does not exist. Other names and relative paths are rejected.
    for (const auto& [path, accepted] : { std::pair { preset.getFullPathName(), true },
                                          std::pair { (temp / "gone/Missing.rvp").getFullPathName(), true },
                                          std::pair { (temp / ".bashrc").getFullPathName(), false },
                                          std::pair { (temp / "notes.txt").getFullPathName(), false },
                                          std::pair { juce::String ("relative/Mine.rvp"), false },
                                          std::pair { juce::String ("Mine.rvp"), false } })
    {
        KeldorixAudioProcessor processor;
        restore (processor, fullState (path.toRawUTF8()));
        // A rejected path leaves the processor without a document file.
        EXPECT_EQ (processor.getPresetFile(), accepted ? juce::File (path) : juce::File()) << path;
    }
}

TEST (HostState, RestoringTheCurrentFileDoesNotMarkTheDocumentChanged)
{
    TemporaryFolder temp;
    const auto file = temp / "Same.rvp";

    KeldorixAudioProcessor processor;
    // Loading a written preset makes it the document, starting unchanged.
    ASSERT_TRUE (writePresetFile (file));
    processor.loadPreset (file.getFullPathName());
    ASSERT_FALSE (processor.presetHasChangedSinceSaved());

    // Naming the same file again keeps the document's unchanged state.
    restore (processor, fullState (file.getFullPathName().toRawUTF8()));
    EXPECT_FALSE (processor.presetHasChangedSinceSaved());

    // Naming a different file counts as a change to the document.
    restore (processor, fullState ((temp / "Other.rvp").getFullPathName().toRawUTF8()));
    EXPECT_TRUE (processor.presetHasChangedSinceSaved());
}

TEST (HostState, RestoreOnAHostThreadReachesTheDocumentOnTheMessageThread)
{
    TemporaryFolder temp;
    const auto file = temp / "Threaded.rvp";

    KeldorixAudioProcessor processor;
    juce::MemoryOutputStream out;
    fullState (file.getFullPathName().toRawUTF8()).writeToStream (out);

    // setStateInformation runs on a thread other than the message thread, as some hosts call it.
    std::thread host ([&] { processor.setStateInformation (out.getData(), (int) out.getDataSize()); });
    host.join();

    // At once for anyone asking through the snapshot, including the next state save...
    EXPECT_EQ (processor.getPresetSnapshot().file, file);
    const auto saved = stateOf (processor);
    EXPECT_EQ (juce::ValueTree::readFromData (saved.getData(), saved.getSize())["LastPreset"].toString(), file.getFullPathName());

    // ...and for the document itself once the message thread has run.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return processor.getPresetFile() == file; }));
    // The stored name arrives together with the file.
    EXPECT_EQ (processor.getPresetName(), "Stored");
}
