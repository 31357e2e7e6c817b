#include "tools/describe/PluginLoading.h"
#include "editor/EditorLayout.h"
#include "common/ParameterTable.h"
#include "tests/MessageLoop.h"
#include "tests/MissingTool.h"

#if JUCE_LINUX
 #include "tests/ScopedHome.h"
 #include "tests/XErrorHandler.h"
#endif

#if JUCE_PLUGINHOST_LV2
 #include "RawLv2Host.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

#include <map>
#include <optional>

std::map<juce::String, juce::File> bundles;

namespace
{

    class HostedPlugin : public ::testing::TestWithParam<const char*>
    {
    protected:
        bool isVst3() const { return juce::String (GetParam()) == "vst3"; }

        LoadedPlugin load()
        {
            auto loaded = loadPlugin (bundles[GetParam()]);
            EXPECT_NE (loaded.instance, nullptr) << loaded.error;
            return loaded;
        }
    };

    juce::String expectedHostId (const ParameterInfo& info, bool vst3)
    {
        // The VST3 wrapper publishes a hash of the ID with the sign bit cleared; LV2 hosting
        // names a parameter's control port by its symbol, the ID.
        if (vst3)
            return juce::String ((juce::uint32) juce::String (info.id).hashCode() & 0x7fffffffu);

        return juce::String ("sym:") + info.id;
    }

    void processOneBlock (juce::AudioPluginInstance& plugin)
    {
        plugin.prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        plugin.releaseResources();
    }

    /** The hosted parameter for a table entry. The VST3 keeps the table order and adds its
        bypass after it; LV2 hosting adds "enabled" and sorts by URI, so it is found by ID. */
    juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const ParameterInfo& info, bool vst3)
    {
        for (auto* parameter : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getParameterID() == expectedHostId (info, vst3))
                    return hosted;

        return nullptr;
    }
}

TEST_P (HostedPlugin, DescribesItselfAsTheKeldorixReverb)
{
    const auto loaded = load();
    const auto& description = loaded.description;

    EXPECT_EQ (description.name, "Keldorix");
    EXPECT_EQ (description.manufacturerName, "Orrin Fields");
    EXPECT_TRUE (description.category.contains ("Reverb")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    // LV2 descriptions carry no version string.
    if (isVst3())
        EXPECT_EQ (description.version, "1.0.0");

    ASSERT_NE (loaded.instance, nullptr);
    EXPECT_FALSE (loaded.instance->acceptsMidi());
    EXPECT_FALSE (loaded.instance->producesMidi());
}

TEST_P (HostedPlugin, AcceptsOnlyStereoInStereoOut)
{
    auto loaded = load();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    const auto layoutOf = [] (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return layout;
    };

    EXPECT_FALSE (plugin.checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (plugin.checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::create5point1())));
    EXPECT_TRUE (plugin.checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (plugin.setBusesLayout (layoutOf (juce::AudioChannelSet::stereo())));
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
}

TEST_P (HostedPlugin, PublishesTheSixParameters)
{
    auto loaded = load();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    // Ours plus the one bypass parameter that each wrapper adds.
    EXPECT_EQ (plugin.getParameters().size(), numParameters + 1);

    for (const auto& info : parameterTable)
    {
        auto* parameter = hostedParameter (plugin, info, isVst3());
        ASSERT_NE (parameter, nullptr) << info.id;

        if (isVst3())
            EXPECT_EQ (parameter->getParameterIndex(), info.index);

        EXPECT_EQ (parameter->getName (100), info.name);
        EXPECT_NEAR (parameter->getDefaultValue(), info.defaultValue, 1.0e-6f) << info.id;
        EXPECT_NEAR (parameter->getValue(), info.defaultValue, 1.0e-6f) << info.id;

        // LV2 has no way to ask the plug-in for its texts: the host formats values itself.
        if (isVst3())
            EXPECT_EQ (parameter->getText (0.7f, 1024), "0.70") << info.id;

        for (const auto value : { 0.0f, 0.25f, 0.63f, 1.0f })
            EXPECT_NEAR (parameter->getValueForText (parameter->getText (value, 1024)), value, 1.0e-6f) << info.id;
    }
}

TEST_P (HostedPlugin, StateMovesFromOneInstanceToAnother)
{
    auto source = load();
    auto target = load();
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (target.instance, nullptr);

    const std::array<float, numParameters> values { 0.12f, 0.34f, 0.56f, 0.78f, 0.9f, 0.25f };

    // Set while the plug-in runs (see ReverberatesAnImpulseAfterThePredelay): LV2 carries
    // parameter values to and from the plug-in while it processes.
    source.instance->prepareToPlay (44100.0, 512);

    for (const auto& info : parameterTable)
        hostedParameter (*source.instance, info, isVst3())->setValueNotifyingHost (values[(size_t) info.index]);

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    source.instance->processBlock (silence, midi);
    source.instance->releaseResources();

    juce::MemoryBlock state;
    source.instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    target.instance->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*target.instance);

    for (const auto& info : parameterTable)
        EXPECT_NEAR (hostedParameter (*target.instance, info, isVst3())->getValue(), values[(size_t) info.index], 1.0e-6f) << info.id;
}

TEST_P (HostedPlugin, ValuesBeyondTheRangeOrNotANumberPlayAsTheirLimitedTwins)
{
    // A host's value beyond 0 to 1 plays as the nearest end, and one that is not a number as
    // the parameter's default, as the host knows it: the same samples, to the bit, as when the
    // host sends that value, and the host reads it back. Unlimited, a room size of 1.5 feeds its combs back by more than 1
    // and grows without end, an output of -0.5 plays inverted, and NaN makes every sample NaN.
    struct Case { int index; float sent; std::optional<float> limited; };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] {
        { ParameterIndex::roomSize, 1.5f,  1.0f },
        { ParameterIndex::damping,  -0.5f, 0.0f },
        { ParameterIndex::output,   -0.5f, 0.0f },
        { ParameterIndex::output,   1.5f,  1.0f },
        { ParameterIndex::roomSize, nan,   std::nullopt },   // the default
        { ParameterIndex::dryWet,   nan,   std::nullopt },
        { ParameterIndex::predelay, nan,   std::nullopt },
    };

    // Two seconds of noise at 48 kHz through a fresh instance given one value; what the host
    // reads back once the plug-in has had time to tell it.
    const auto play = [this] (int index, std::optional<float> value, float& readBack)
    {
        auto loaded = load();
        auto& plugin = *loaded.instance;
        auto* parameter = hostedParameter (plugin, parameterTable[(size_t) index], isVst3());

        if (value.has_value())
        {
            parameter->setValueNotifyingHost (*value);
        }
        else
        {
            // Moved away first: the default as the host sends it, to a parameter that holds
            // it, changes nothing.
            parameter->setValueNotifyingHost (0.5f);
            processOneBlock (plugin);
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        plugin.prepareToPlay (48000.0, 512);
        juce::Random random (3);
        juce::AudioBuffer<float> block (2, 512), played (2, 512 * 188);
        juce::MidiBuffer midi;

        for (int b = 0; b < 188; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    block.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);

            plugin.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                played.copyFrom (c, b * 512, block, c, 0, 512);
        }

        plugin.releaseResources();

        // LV2 carries values to and from the plug-in while it processes.
        runMessageLoopFor (200);
        processOneBlock (plugin);
        runMessageLoopFor (100);
        readBack = parameter->getValue();
        return played;
    };

    for (const auto& c : cases)
    {
        float sentReadBack = 0.0f, limitedReadBack = 0.0f;
        const auto sent = play (c.index, c.sent, sentReadBack);
        const auto limited = play (c.index, c.limited, limitedReadBack);
        const auto name = juce::String (parameterTable[(size_t) c.index].id) + " = " + juce::String (c.sent);

        auto differing = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < sent.getNumSamples(); ++i)
                differing += sent.getSample (ch, i) == limited.getSample (ch, i) ? 0 : 1;

        EXPECT_EQ (differing, 0) << name;
        EXPECT_TRUE (std::isfinite (sent.getMagnitude (0, sent.getNumSamples()))) << name;
        EXPECT_EQ (sentReadBack, limitedReadBack) << name;
    }
}

TEST_P (HostedPlugin, ReverberatesAnImpulseAfterThePredelay)
{
    auto loaded = load();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    // As loaded, with nothing enabled by the host: the stereo buses are on.
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);

    // Prepared first: the framework's LV2 host makes a new instance in prepareToPlay and then
    // resets its port parameters to the ports' values, dropping values set but not yet
    // processed (LV2PluginFormat's prepareToPlay and updateFromControlPorts). Hosts that own
    // their port buffers, as LV2 has it, lose nothing.
    plugin.prepareToPlay (44100.0, 512);

    hostedParameter (plugin, parameterTable[ParameterIndex::dryWet], isVst3())->setValueNotifyingHost (1.0f);
    hostedParameter (plugin, parameterTable[ParameterIndex::predelay], isVst3())->setValueNotifyingHost (0.3f);

    // One second, an impulse at the start; 6615 samples is 0.3 of the 22051-sample maximum.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    int firstSound = -1;
    float energy = 0.0f;

    for (int start = 0; start < 44100; start += 512)
    {
        block.clear();
        if (start == 0)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, 0, 1.0f);

        plugin.processBlock (block, midi);

        for (int k = 0; k < 512; ++k)
        {
            for (int c = 0; c < 2; ++c)
            {
                const auto sample = block.getSample (c, k);
                ASSERT_TRUE (std::isfinite (sample));
                energy += sample * sample;

                if (firstSound < 0 && sample != 0.0f)
                    firstSound = start + k;
            }
        }
    }

    plugin.releaseResources();

    // Both formats deliver parameter changes before the block they belong to: no dry impulse,
    // silence for the predelay, then the reverberation within its first comb lengths.
    EXPECT_GE (firstSound, 6615);
    EXPECT_LT (firstSound, 6615 + 2205);
    EXPECT_GT (energy, 1.0e-4f);
}

TEST_P (HostedPlugin, SoundsExactlyLikeTheFrameworkReverb)
{
    // Fully wet without predelay at unity output: the plug-in's output is the reverb's alone,
    // and must be the framework reverb's, run here on the same input, to the bit. (Values that
    // every format carries exactly: LV2 passes them through the parameters' own ranges.)
    auto loaded = load();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (44100.0, 512);   // first: see ReverberatesAnImpulseAfterThePredelay

    for (const auto& [index, value] : { std::pair { (int) ParameterIndex::dryWet, 1.0f }, { ParameterIndex::predelay, 0.0f },
                                        { ParameterIndex::roomSize, 0.75f }, { ParameterIndex::damping, 0.25f },
                                        { ParameterIndex::width, 0.5f }, { ParameterIndex::output, 0.5f } })
        hostedParameter (plugin, parameterTable[(size_t) index], isVst3())->setValueNotifyingHost (value);

    juce::Reverb reverb;
    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.75f;
    parameters.damping = 0.25f;
    parameters.wetLevel = 1.0f / 6.0f;
    parameters.dryLevel = 0.0f;
    parameters.width = 0.5f;
    reverb.setSampleRate (44100.0);
    reverb.setParameters (parameters);

    juce::Random random (11);
    juce::AudioBuffer<float> block (2, 512), expected (2, 512);
    juce::MidiBuffer midi;
    auto differing = 0;

    for (int b = 0; b < 200; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                block.setSample (c, i, b % 50 < 40 ? 2.0f * random.nextFloat() - 1.0f : 0.0f);

        expected.makeCopyOf (block);
        {
            juce::ScopedNoDenormals noDenormals;
            reverb.processStereo (expected.getWritePointer (0), expected.getWritePointer (1), 512);
        }

        plugin.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                differing += block.getSample (c, i) == expected.getSample (c, i) ? 0 : 1;
    }

    plugin.releaseResources();
    EXPECT_EQ (differing, 0);
}

namespace
{
    /** Noise, then what follows in silence: written into `after`. */
    template <typename Process>
    void noiseThenSilence (Process&& process, juce::AudioBuffer<float>& after, std::function<void()> restart)
    {
        juce::Random random (5);
        juce::AudioBuffer<float> block (2, 512);

        for (int i = 0; i < 40; ++i)
        {
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 512; ++k)
                    block.setSample (c, k, random.nextFloat() * 2.0f - 1.0f);

            process (block);
        }

        restart();

        for (int start = 0; start < after.getNumSamples(); start += 512)
        {
            block.clear();
            process (block);

            for (int c = 0; c < 2; ++c)
                after.copyFrom (c, start, block, c, 0, 512);
        }
    }

    int firstNonZero (const juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                if (buffer.getSample (c, i) != 0.0f)
                    return i;

        return -1;
    }
}

TEST_P (HostedPlugin, ActivationStartsFromSilence)
{
    // A second of silence after the host stopped and started the plug-in again: with the
    // predelay at 0.3 and the room at its largest, anything left over would sound.
    juce::AudioBuffer<float> after (2, 44544);

    if (isVst3())
    {
        auto loaded = load();
        ASSERT_NE (loaded.instance, nullptr);
        auto& plugin = *loaded.instance;
        hostedParameter (plugin, parameterTable[ParameterIndex::roomSize], true)->setValueNotifyingHost (1.0f);
        plugin.prepareToPlay (44100.0, 512);
        juce::MidiBuffer midi;

        noiseThenSilence ([&] (juce::AudioBuffer<float>& block) { plugin.processBlock (block, midi); }, after,
                          [&] { plugin.releaseResources(); plugin.prepareToPlay (44100.0, 512); });
        plugin.releaseResources();
    }
   #if JUCE_PLUGINHOST_LV2
    else
    {
        // The framework's LV2 hosting makes a new instance on every prepareToPlay, so it never
        // activates one twice: this drives the LV2 as Ardour does, deactivate and activate.
        RawLv2Host host (bundles["lv2"], 44100.0, 512);
        ASSERT_EQ (host.getError(), "");
        host.activate();

        noiseThenSilence ([&] (juce::AudioBuffer<float>& block) { host.run (block.getArrayOfWritePointers(), 512); }, after,
                          [&] { host.deactivate(); host.activate(); });
        host.deactivate();
    }
   #endif

    EXPECT_EQ (firstNonZero (after), -1);
}

#if JUCE_PLUGINHOST_LV2
TEST (HostedLv2, AnswersTheHostsRequestForTheCurrentValues)
{
    // As Ardour asks for the values of a plug-in's properties (its parameters) to show them.
    RawLv2Host host (bundles["lv2"], 44100.0, 512);
    ASSERT_EQ (host.getError(), "");
    host.activate();

    juce::AudioBuffer<float> block (2, 512);
    const auto runOnce = [&]
    {
        block.clear();
        host.run (block.getArrayOfWritePointers(), 512);
    };

    host.setProperty ("Rv_RoomSize", 0.25f);

    // Until the plug-in has nothing more to say of its own accord.
    for (int i = 0; i < 4; ++i)
        runOnce();

    EXPECT_TRUE (host.valuesSent().empty());

    host.requestValues();
    runOnce();
    const auto values = host.valuesSent();

    for (const auto& info : parameterTable)
    {
        ASSERT_EQ (values.count (info.id), 1u) << info.id;
        const auto expected = info.index == ParameterIndex::roomSize ? 0.25f : info.defaultValue;
        EXPECT_NEAR (values.at (info.id), expected, 1.0e-6f) << info.id;
    }

    host.deactivate();
}

TEST (HostedLv2, ParametersAreControlPortsAppliedWhenTheyMove)
{
    // As Audacity, MusE or jalv set a parameter: through its port, limited and put on the
    // parameter's steps as every value from outside; a port that did not move leaves a value
    // set otherwise (the window, a preset, a state) as it is.
    RawLv2Host ports (bundles["lv2"], 44100.0, 512), properties (bundles["lv2"], 44100.0, 512);
    ASSERT_EQ (ports.getError(), "");
    ASSERT_EQ (properties.getError(), "");
    ports.activate();
    properties.activate();

    ports.setPort ("Rv_RoomSize", 0.4537f);
    ports.setPort ("Rv_Output", 1.5f);
    ports.setProperty ("Rv_Damping", 0.9f);
    properties.setProperty ("Rv_RoomSize", 0.45f);
    properties.setProperty ("Rv_Output", 1.0f);
    properties.setProperty ("Rv_Damping", 0.9f);

    juce::Random random (9);
    auto differing = 0;

    for (int b = 0; b < 100; ++b)
    {
        juce::AudioBuffer<float> block (2, 512), same (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                block.setSample (c, i, b < 50 ? 2.0f * random.nextFloat() - 1.0f : 0.0f);

        same.makeCopyOf (block);
        ports.run (block.getArrayOfWritePointers(), 512);
        properties.run (same.getArrayOfWritePointers(), 512);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                differing += block.getSample (c, i) == same.getSample (c, i) ? 0 : 1;
    }

    EXPECT_EQ (differing, 0);

    ports.requestValues();
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    ports.run (block.getArrayOfWritePointers(), 512);
    const auto values = ports.valuesSent();
    ASSERT_EQ (values.count ("Rv_RoomSize"), 1u);
    EXPECT_EQ (values.at ("Rv_RoomSize"), snappedValue (0.4537f));
    EXPECT_EQ (values.at ("Rv_Output"), 1.0f);
    EXPECT_EQ (values.at ("Rv_Damping"), snappedValue (0.9f));

    ports.deactivate();
    properties.deactivate();
}

TEST (HostedLv2, InstantiatesWithTheBlockSizeAsAudacityPassesIt)
{
    // Audacity 3.2 declares its block size an atom:Int but passes 8 bytes.
    RawLv2Host host (bundles["lv2"], 44100.0, 512, RawLv2Host::BlockSizeOption::asAudacity);
    ASSERT_EQ (host.getError(), "");
    host.activate();

    // An impulse, then silence: a tail of finite samples after the dry sound.
    juce::AudioBuffer<float> block (2, 512);
    double tailEnergy = 0.0;

    for (int i = 0; i < 40; ++i)
    {
        block.clear();

        if (i == 0)
            block.setSample (0, 0, 1.0f), block.setSample (1, 0, 1.0f);

        host.run (block.getArrayOfWritePointers(), 512);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < 512; ++n)
            {
                const auto sample = block.getSample (channel, n);
                ASSERT_TRUE (std::isfinite (sample));

                if (i > 0)
                    tailEnergy += (double) sample * sample;
            }
    }

    EXPECT_GT (tailEnergy, 1.0e-4);
    host.deactivate();
}

TEST (HostedLv2, TheFrameworksHostDropsAControlPortValueSetBeforePrepareForAnyPlugin)
{
    // Why the tests here set LV2 values once the plug-in is prepared: the framework's LV2 host
    // makes a new instance in prepareToPlay from a state it saves first, which holds the ports'
    // values, and then sets its port parameters from the ports (LV2PluginFormat's prepareToPlay,
    // updateFromControlPorts), so a value it was given but had not yet written to its port is
    // lost, whatever the plug-in. Shown with another maker's reverb beside ours. If the framework
    // ever keeps the value, this fails, and those tests can set values before preparing again.
    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, "urn:dragonfly:room");

    if (found.isEmpty())
    {
        SKIP_OR_FAIL_UNDER_CI ("Dragonfly Room Reverb is not installed (Debian's dragonfly-reverb-lv2)");
    }

    juce::String error;
    auto other = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
    ASSERT_NE (other, nullptr) << error;
    auto ours = loadPlugin (bundles["lv2"]);
    ASSERT_NE (ours.instance, nullptr) << ours.error;

    for (auto* plugin : { other.get(), ours.instance.get() })
    {
        juce::AudioProcessorParameter* port = nullptr;

        for (auto* parameter : plugin->getParameters())
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter); withId != nullptr && withId->getParameterID().startsWith ("sym:"))
                if (port == nullptr || withId->getParameterID() == "sym:Rv_RoomSize")
                    port = parameter;

        ASSERT_NE (port, nullptr) << plugin->getName();
        const auto before = port->getValue();
        const auto set = before < 0.5f ? 0.9f : 0.1f;
        port->setValueNotifyingHost (set);
        EXPECT_FLOAT_EQ (port->getValue(), set) << plugin->getName();

        plugin->prepareToPlay (44100.0, 512);
        EXPECT_FLOAT_EQ (port->getValue(), before) << plugin->getName() << ": the framework's LV2 host kept the value";
        plugin->releaseResources();
    }
}

TEST (HostedLv2, HostsReadItsAuthorWithoutAnEmptyAddress)
{
    // As hosts read the bundle, through lilv: its lv2info. "env" starts whether or not lv2info
    // is there, and says 127 when it is not.
    juce::ChildProcess lv2info;
    const auto bundleFolder = bundles["lv2"].getParentDirectory().getFullPathName();
    ASSERT_TRUE (lv2info.start (juce::StringArray { "env", "LV2_PATH=" + bundleFolder, "lv2info", KELDORIX_LV2_URI }));
    const auto description = lv2info.readAllProcessOutput();

    if (lv2info.getExitCode() == 127)
    {
        SKIP_OR_FAIL_UNDER_CI ("lv2info is not installed (Debian's lilv-utils)");
    }

    ASSERT_EQ (lv2info.getExitCode(), 0u) << description;
    EXPECT_TRUE (description.contains ("Author:            Orrin Fields")) << description;
    EXPECT_FALSE (description.contains ("Author Email")) << description;
}

TEST (HostedLv2, ListsNoBlankPresetNoOptionalAudioPortNoEmptyAddressAndNoUserSizing)
{
    // Hosts list every pset:Preset of the bundle in their preset menus.
    const auto dsp = bundles["lv2"].getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (dsp.contains ("lv2:ReverbPlugin"));
    EXPECT_FALSE (dsp.contains ("pset:Preset"));

    // An empty address would read as the file's own path.
    EXPECT_TRUE (dsp.contains ("foaf:name \"Orrin Fields\""));
    EXPECT_FALSE (dsp.contains ("foaf:mbox"));

    // Hosts let the user size an LV2's window unless its UI says otherwise, and Ardour then
    // never shrinks it to the size the plug-in asks for (the window sizes itself from its own
    // menu and grip). Ardour reads what the manifest says about the UI, and nothing more.
    for (const auto* file : { "ui.ttl", "manifest.ttl" })
    {
        const auto text = bundles["lv2"].getChildFile (file).loadFileAsString();
        const auto ui = text.fromFirstOccurrenceOf (":UI>", false, false).upToFirstOccurrenceOf (" .", false, false);
        const auto optional = ui.fromFirstOccurrenceOf ("lv2:optionalFeature", false, false).upToFirstOccurrenceOf (";", false, false);
        EXPECT_TRUE (optional.contains ("ui:noUserResize")) << file << ": " << text;
        EXPECT_FALSE (optional.contains ("ui:resize")) << file << ": " << text;
    }

    for (const auto& port : { "audio_in_1", "audio_in_2", "audio_out_1", "audio_out_2" })
    {
        const auto block = dsp.fromFirstOccurrenceOf (juce::String ("\"") + port + "\"", false, false).upToFirstOccurrenceOf ("]", false, false);
        EXPECT_FALSE (block.contains ("connectionOptional")) << port;
    }
}
#endif

namespace
{
    /** Our own state blob inside a hosted VST3's state: the component's part, base64 encoded. */
    juce::MemoryBlock ownStateInside (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock component;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            component.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {}));
        return component;
    }

    juce::MemoryBlock withOwnState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& ownState)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = xml->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (ownState.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    /** What the screen shows in an area, read back from the display as a user would see it. */
    juce::Image grabScreen (juce::Rectangle<int> area)
    {
       #if JUCE_WINDOWS
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        const auto screen = GetDC (nullptr);
        const auto memory = CreateCompatibleDC (screen);
        const auto bitmap = CreateCompatibleBitmap (screen, area.getWidth(), area.getHeight());
        const auto previous = SelectObject (memory, bitmap);
        BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = GetPixel (memory, x, y);
                image.setPixelAt (x, y, juce::Colour (GetRValue (pixel), GetGValue (pixel), GetBValue (pixel)));
            }
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (nullptr, screen);
        return image;
       #else
        const auto screenshot = juce::File (KELDORIX_REVIEW_FOLDER).getChildFile ("editor-vst3.png");
        screenshot.deleteFile();
        const auto command = "import -window root -crop " + juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                           + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY())
                           + " '" + screenshot.getFullPathName() + "'";
        EXPECT_EQ (std::system (command.toRawUTF8()), 0) << command;
        return juce::ImageFileFormat::loadFrom (screenshot);
       #endif
    }
}

TEST (HostedVst3, StateCarriesValuesNameAndPresetFileBetweenInstances)
{
    auto source = loadPlugin (bundles["vst3"]);
    auto target = loadPlugin (bundles["vst3"]);
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (target.instance, nullptr);

    // A project saved elsewhere: our blob with a name and a preset file, as the host keeps it.
    juce::ValueTree own ("Keldor_data");
    for (const auto& info : parameterTable)
        own.setProperty (info.id, 0.05 * (info.index + 1), nullptr);
    own.setProperty ("Name", "Cathedral", nullptr);
    const auto presetPath = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                .getChildFile ("Keldorix").getChildFile ("Send").getChildFile ("Cathedral.rvp")
                                .getFullPathName();
    own.setProperty ("LastPreset", presetPath, nullptr);
    juce::MemoryOutputStream ownBytes;
    own.writeToStream (ownBytes);

    juce::MemoryBlock state;
    source.instance->getStateInformation (state);
    const auto project = withOwnState (state, ownBytes.getMemoryBlock());
    source.instance->setStateInformation (project.getData(), (int) project.getSize());

    // The host copies the instance's state into a second instance.
    source.instance->getStateInformation (state);
    target.instance->setStateInformation (state.getData(), (int) state.getSize());

    juce::MemoryBlock targetState;
    target.instance->getStateInformation (targetState);
    const auto restored = ownStateInside (targetState);
    const auto tree = juce::ValueTree::readFromData (restored.getData(), restored.getSize());

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree["Name"].toString(), "Cathedral");
    EXPECT_EQ (tree["LastPreset"].toString(), presetPath);

    for (const auto& info : parameterTable)
    {
        const auto expected = 0.05f * (float) (info.index + 1);
        EXPECT_NEAR ((double) tree[info.id], std::round (expected * 100.0f) / 100.0f, 1.0e-6) << info.id;
        EXPECT_NEAR (hostedParameter (*target.instance, info, true)->getValue(), expected, 1.0e-6f) << info.id;
    }
}

TEST (HostedVst3, OpensItsWindowLikeAHost)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs this under Xvfb)";

    auto loaded = loadPlugin (bundles["vst3"]);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    ASSERT_TRUE (plugin.hasEditor());

    // Audio runs while the window is open, as in a host.
    plugin.prepareToPlay (44100.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 964);
    EXPECT_EQ (editor->getHeight(), 350);

    // A window without a title bar at the top left of the screen, holding the editor.
    juce::Component window;
    window.setOpaque (true);
    window.addAndMakeVisible (*editor);
    window.setBounds (editor->getLocalBounds());
    window.addToDesktop (0);
    window.setVisible (true);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 40; ++i)
    {
        block.clear();
        plugin.processBlock (block, midi);
        runMessageLoopFor (10);
    }

    const auto image = grabScreen (window.getScreenBounds());
    ASSERT_TRUE (image.isValid());

    // The picture is there, and each knob shows its white pointer.
    for (const auto& knob : EditorLayout::knobBounds)
    {
        auto white = 0;
        for (int y = knob.getY(); y < knob.getBottom(); ++y)
            for (int x = knob.getX(); x < knob.getRight(); ++x)
                white += image.getPixelAt (x, y).getPerceivedBrightness() > 0.9f ? 1 : 0;

        EXPECT_GT (white, 8) << knob.toString();
    }

    plugin.editorBeingDeleted (editor.get());
    window.removeFromDesktop();
    editor.reset();
    plugin.releaseResources();
}

#if JUCE_WINDOWS
TEST (HostedVst3, CarriesItsWindowsVersionResource)
{
    const auto path = bundles["vst3"].getFullPathName().toWideCharPointer();
    DWORD ignored = 0;
    const auto size = GetFileVersionInfoSizeW (path, &ignored);
    ASSERT_GT (size, 0u);

    juce::HeapBlock<char> data (size);
    ASSERT_TRUE (GetFileVersionInfoW (path, 0, size, data));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (data, L"\\", (void**) &fixed, &length));
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ (fixed->dwFileVersionLS, 0u);

    const std::map<std::wstring, juce::String> expected { { L"CompanyName", "Orrin Fields" },
                                                          { L"FileDescription", "Keldorix" },
                                                          { L"ProductName", "Keldorix" },
                                                          { L"FileVersion", "1.0.0" },
                                                          { L"ProductVersion", "1.0.0" } };

    for (const auto& [key, value] : expected)
    {
        wchar_t* text = nullptr;
        const auto query = L"\\StringFileInfo\\040904E4\\" + key;
        ASSERT_TRUE (VerQueryValueW (data, query.c_str(), (void**) &text, &length)) << juce::String (key.c_str());
        EXPECT_EQ (juce::String (text), value);
    }
}
#endif

#if JUCE_PLUGINHOST_LV2
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values ("vst3", "lv2"));
#else
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values ("vst3"));
#endif

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    for (int i = 1; i + 1 < argc; i += 2)
        bundles[juce::String (argv[i]).trimCharactersAtStart ("-")] = juce::File (argv[i + 1]);

    // Listing the tests (as ctest does to find them) needs no plug-in.
    const auto listing = ::testing::GTEST_FLAG (list_tests);

   #if JUCE_PLUGINHOST_LV2
    if (! listing && (bundles.count ("vst3") == 0 || bundles.count ("lv2") == 0))
    {
        std::cerr << "Usage: KeldorixHostTest --vst3 BUNDLE --lv2 BUNDLE\n";
        return 2;
    }
   #else
    if (! listing && bundles.count ("vst3") == 0)
    {
        std::cerr << "Usage: KeldorixHostTest --vst3 MODULE\n";
        return 2;
    }
   #endif

   #if JUCE_LINUX
    // The loaded plug-ins install their factory presets into the documents folder.
    ScopedHome home;
   #endif

    juce::ScopedJuceInitialiser_GUI framework;

   #if JUCE_LINUX
    if (std::getenv ("DISPLAY") != nullptr)
        ignoreXErrors();
   #endif

    const auto result = RUN_ALL_TESTS();

    // One plain line to judge a run by where the exit code can't be trusted (under Wine).
    const auto& tests = *::testing::UnitTest::GetInstance();
    std::cout << "KeldorixHostTest: " << tests.successful_test_count() << " passed, "
              << tests.failed_test_count() << " failed" << std::endl;
    return result;
}
