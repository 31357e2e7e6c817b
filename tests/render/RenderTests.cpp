/*
 * Runs the keldorix-render command as a user would, in a child process whose working directory is
 * a temporary folder, and checks its exit codes, its one-line messages and the files it writes.
 * Inputs are made with writeAudio, passed to render by relative name, and the results are read
 * back with readAudio. Several tests compare the command's output bit for bit against a second
 * render or against a KeldorixAudioProcessor run in this process with the same preset, values and
 * block size. The last test measures a decay time from a rendered impulse response and holds the
 * figure that --describe prints to it.
 */
#include "presets/FactoryPresets.h"
#include "processor/KeldorixAudioProcessor.h"
#include "tests/TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

// keldorix-render, run as a user runs it.

namespace
{
    // What one run of the command left: its exit code and the text it printed.
    struct Run
    {
        // Stays -1 when the process could not be started, so a test expecting 0, 1 or 2 fails.
        int exitCode = -1;
        juce::String output;
    };

    /** Runs the command with a HOME of its own (not this test's, whose processors write there),
        as a user runs it. */
    Run render (const juce::StringArray& arguments, const juce::File& folder, const juce::File& home = {})
    {
        // When a home folder is given, the command is run through env so that only its own HOME
        // changes.
        juce::StringArray command { KELDORIX_RENDER };

        if (home != juce::File())
            command = { "env", "HOME=" + home.getFullPathName(), KELDORIX_RENDER };

        command.addArray (arguments);

        // Relative names resolve against the folder the command runs in.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        // The working directory belongs to the whole test process, so render must not run on two
        // threads at once; it is put back after the run.
        folder.setAsCurrentWorkingDirectory();

        juce::ChildProcess process;
        Run run;
        // If the start fails, the run keeps its -1 and empty output.
        if (process.start (command))
        {
            // All output is read until the process closes it, then the exit code is taken after
            // waiting up to a minute.
            run.output = process.readAllProcessOutput();
            process.waitForProcessToFinish (60000);
            run.exitCode = (int) process.getExitCode();
        }

        previous.setAsCurrentWorkingDirectory();
        return run;
    }

    // The format is chosen by extension, and anything other than wav, flac or ogg is written as
    // AIFF, which is how ".aif" files are made.
    void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate = 44100.0, int bits = 24)
    {
        // Deleted first because a juce::FileOutputStream on an existing file writes after its old
        // contents.
        file.deleteFile();
        std::unique_ptr<juce::AudioFormat> format;
        if (file.hasFileExtension ("wav"))
            format = std::make_unique<juce::WavAudioFormat>();
        else if (file.hasFileExtension ("flac"))
            format = std::make_unique<juce::FlacAudioFormat>();
        else if (file.hasFileExtension ("ogg"))
            format = std::make_unique<juce::OggVorbisAudioFormat>();
        else
            format = std::make_unique<juce::AiffAudioFormat>();

        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer owns the stream only once it has been created, so the stream is released
        // after the check; if the check fails and returns, the unique_ptr still deletes it.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // Gives an empty buffer, and leaves the rate untouched, when the file cannot be read as audio.
    juce::AudioBuffer<float> readAudio (const juce::File& file, double* rate = nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        if (rate != nullptr)
            *rate = reader->sampleRate;
        return audio;
    }

    // A single sample of 0.5 at the start of every channel, then silence.
    juce::AudioBuffer<float> impulse (int channels, int length)
    {
        juce::AudioBuffer<float> audio (channels, length);
        audio.clear();
        for (int c = 0; c < channels; ++c)
            audio.setSample (c, 0, 0.5f);
        return audio;
    }

    // Always seed 9, so every call gives the same stereo noise, in the range -0.25 to 0.25.
    juce::AudioBuffer<float> noise (int length)
    {
        juce::Random random (9);
        juce::AudioBuffer<float> audio (2, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                audio.setSample (c, i, 0.5f * (random.nextFloat() - 0.5f));
        return audio;
    }

    // Declared here because rendersAlike uses it.
    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

    /** Renders the same input twice with different options; true when both outputs are
        identical sample for sample. */
    ::testing::AssertionResult rendersAlike (const TemporaryFolder& temp, const juce::StringArray& first,
                                             const juce::StringArray& second, const char* input)
    {
        // Copies, so the same option list can be passed in again; both renders get the same bit
        // depth and input.
        auto a = first, b = second;
        a.addArray ({ "--bits", "32f", input, "a.wav" });
        b.addArray ({ "--bits", "32f", input, "b.wav" });

        if (const auto run = render (a, temp.folder); run.exitCode != 0)
            return ::testing::AssertionFailure() << a.joinIntoString (" ") << ": " << run.output;

        if (const auto run = render (b, temp.folder); run.exitCode != 0)
            return ::testing::AssertionFailure() << b.joinIntoString (" ") << ": " << run.output;

        if (! identical (readAudio (temp / "a.wav"), readAudio (temp / "b.wav")))
            return ::testing::AssertionFailure() << "the two renders differ";

        return ::testing::AssertionSuccess();
    }

    // Bitwise equality of every channel; buffers of different shape differ, and two empty buffers
    // count as identical.
    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }
}

TEST (Render, TheReverbStartsAtThePredelayAndBlockSizesDoNotMatter)
{
    TemporaryFolder temp;
    writeAudio (temp / "in.wav", impulse (2, 44100), 44100.0, 24);

    // Fully wet with the predelay at 0.3 of its maximum, rendered without --tail, so the output
    // keeps the input's 44100 samples.
    const auto run = render ({ "--set", "drywet=1", "--set", "Rv_Predelay=0.3", "--bits", "32f", "in.wav", "out.wav" }, temp.folder);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("realtime")) << run.output;

    const auto out = readAudio (temp / "out.wav");
    ASSERT_EQ (out.getNumSamples(), 44100);

    // first stays -1 if the output is silent, which fails the check below.
    int first = -1;
    for (int i = 0; i < out.getNumSamples() && first < 0; ++i)
        if (out.getSample (0, i) != 0.0f || out.getSample (1, i) != 0.0f)
            first = i;

    // 0.3 of half a second plus one sample at 44100 Hz is 0.3 × 22051 = 6615.3, so the reverb may
    // start at sample 6615, and must within 2205 samples (50 ms) after it.
    EXPECT_GE (first, 6615);
    EXPECT_LT (first, 6615 + 2205);

    writeAudio (temp / "noise.wav", noise (30000));
    // Blocks of 64 and of 4096 must give the same bits, so the block size may change nothing.
    EXPECT_TRUE (rendersAlike (temp, { "--block", "64" }, { "--block", "4096" }, "noise.wav"));
}

TEST (Render, SoundsLikeThePluginAndLeavesTheDocumentsFolderAlone)
{
    TemporaryFolder temp, home;
    // The home folder is empty so that anything the command writes there shows up below.
    writeAudio (temp / "in.wav", noise (30000), 48000.0, 32);
    (temp / "Deep cave.rvp").replaceWithData (getFactoryPresetData (13).getData(), getFactoryPresetData (13).getSize());

    // Blocks of 300 do not divide the input, so the last block is shorter.
    const auto run = render ({ "--preset", "Deep cave.rvp", "--set", "width=0.35", "--set", "output=0.61", "--block", "300",
                               "--tail", "auto", "--bits", "32f", "in.wav", "out.wav" }, temp.folder, home.folder);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Nothing at all in the home, where a plug-in instance would have installed its presets.
    EXPECT_EQ (home.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 0);

    // The plug-in's processor, given the same preset, values and blocks, with the tail it reports.
    KeldorixAudioProcessor processor;
    processor.loadPreset ((temp / "Deep cave.rvp").getFullPathName());
    processor.getParameters()[ParameterIndex::width]->setValueNotifyingHost (0.35f);
    processor.getParameters()[ParameterIndex::output]->setValueNotifyingHost (0.61f);
    // Prepared for blocks of 300, the same block size the command was given.
    processor.prepareToPlay (48000.0, 300);

    const auto input = readAudio (temp / "in.wav");
    // The expected length assumes --tail auto appends ceil(tail seconds × rate) samples of silence
    // after the input.
    const auto tail = (int) std::ceil (processor.getTailLengthSeconds() * 48000.0);
    juce::AudioBuffer<float> expected (2, input.getNumSamples() + tail);
    expected.clear();
    for (int c = 0; c < 2; ++c)
        expected.copyFrom (c, 0, input, c, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    // Each block wraps a slice of the expected buffer without copying, so it is processed in
    // place; the last one is cut to what is left.
    for (int start = 0; start < expected.getNumSamples(); start += 300)
    {
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start, juce::jmin (300, expected.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    // Bitwise, so the command must apply the preset and values and process in the same blocks as
    // this loop.
    EXPECT_TRUE (identical (readAudio (temp / "out.wav"), expected));
}

TEST (Render, AFactoryPresetByNameSoundsLikeItsFile)
{
    TemporaryFolder temp;
    writeAudio (temp / "in.wav", noise (20000));
    (temp / "Deep cave.rvp").replaceWithData (getFactoryPresetData (13).getData(), getFactoryPresetData (13).getSize());

    // Holds only if factory preset 13 is the one named "Send/Deep cave".
    EXPECT_TRUE (rendersAlike (temp, { "--preset", "Send/Deep cave" }, { "--preset", "Deep cave.rvp" }, "in.wav"));
}

TEST (Render, BadInputGivesOneLineAndWritesNothing)
{
    TemporaryFolder temp;
    writeAudio (temp / "in.wav", noise (1000));
    writeAudio (temp / "six.wav", juce::AudioBuffer<float> (6, 1000));
    (temp / "corrupt.wav").replaceWithText ("RIFF but not really");
    (temp / "empty.rvp").create();
    (temp / "taken.wav").replaceWithText ("keep me");

    // Exit code 1 for files and presets that cannot be used, 2 for option values that are out of
    // range or malformed, as the table lists them.
    struct Case { juce::StringArray arguments; int exitCode; const char* message; };
    const std::vector<Case> cases {
        { { "missing.wav", "out.wav" }, 1, "no such file" },
        { { "corrupt.wav", "out.wav" }, 1, "not a supported or intact audio file" },
        { { "--preset", "empty.rvp", "in.wav", "out.wav" }, 1, "Cannot load" },
        { { "--preset", "Nowhere", "in.wav", "out.wav" }, 1, "No preset file or factory preset" },
        { { "--set", "loudness=0.5", "in.wav", "out.wav" }, 2, "Unknown parameter" },
        { { "--set", "room=1.5", "in.wav", "out.wav" }, 2, "from 0 to 1" },
        { { "--set", "room=loud", "in.wav", "out.wav" }, 2, "from 0 to 1" },
        { { "--block", "0", "in.wav", "out.wav" }, 2, "positive whole number" },
        { { "--block", "-64", "in.wav", "out.wav" }, 2, "positive whole number" },
        { { "six.wav", "out.wav" }, 1, "6 channels" },
        { { "in.wav", "in.wav" }, 1, "overwrite the input" },
        { { "in.wav", "taken.wav" }, 1, "--force" },
        { { "in.wav", "out.mp3" }, 1, ".wav, .aiff, .flac or .ogg" },
    };

    for (const auto& c : cases)
    {
        const auto run = render (c.arguments, temp.folder);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (c.message)) << c.arguments.joinIntoString (" ") << ": " << run.output;
        // Trimmed first, so only a trailing line break is allowed.
        EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << run.output;
        // out.wav is checked after every case, including those naming another output, so no case
        // may leave it.
        EXPECT_FALSE ((temp / "out.wav").exists()) << c.arguments.joinIntoString (" ");
    }

    // Without --force, an existing output is left as it was.
    EXPECT_EQ ((temp / "taken.wav").loadFileAsString(), "keep me");
    // The counts with and without hidden files match only if the command left no hidden file
    // behind.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") ,
               temp.folder.getNumberOfChildFiles (juce::File::findFiles, "*")) << "no temporary file left";
}

TEST (Render, MonoTailAndEveryFormat)
{
    TemporaryFolder temp;

    // Mono is played on both channels; the automatic tail adds what the plug-in reports.
    writeAudio (temp / "mono.wav", impulse (1, 4410));
    ASSERT_EQ (render ({ "--preset", "Acoustic", "--tail", "auto", "mono.wav", "mono-out.wav" }, temp.folder).exitCode, 0);
    const auto out = readAudio (temp / "mono-out.wav");
    EXPECT_EQ (out.getNumChannels(), 2);

    KeldorixAudioProcessor reference;
    // Factory preset 0 stands for "Acoustic" here; the expected length uses its reported tail.
    const auto values = getFactoryPresetData (0);
    reference.setStateInformation (values.getData(), (int) values.getSize());
    // For example, a reported tail of 2.5 s gives 4410 + 110250 = 114660 samples.
    const auto expected = 4410 + (int) std::ceil (reference.getTailLengthSeconds() * 44100.0);
    EXPECT_EQ (out.getNumSamples(), expected);

    // Each format and depth comes back at its rate, length and channels, and fully dry at
    // unity gain the sound comes back as it went in, within the format's resolution.
    for (const auto& [name, bits, rate] : { std::tuple { "a.wav", "16", 22050.0 }, std::tuple { "b.wav", "24", 96000.0 },
                                            std::tuple { "c.wav", "32f", 48000.0 }, std::tuple { "d.aiff", "16", 44100.0 },
                                            std::tuple { "e.aif", "24", 88200.0 }, std::tuple { "f.flac", "16", 44100.0 },
                                            std::tuple { "g.flac", "24", 96000.0 } })
    {
        const auto input = temp.folder.getChildFile (juce::String ("in-") + name);
        writeAudio (input, noise (5000), rate);
        const auto output = temp.folder.getChildFile (juce::String ("out-") + name);
        const juce::StringArray arguments { "--set", "drywet=0", "--bits", bits, input.getFileName(), output.getFileName() };
        ASSERT_EQ (render (arguments, temp.folder).exitCode, 0) << name;

        double outRate = 0.0;
        const auto audio = readAudio (output, &outRate);
        EXPECT_EQ (outRate, rate) << name;
        ASSERT_EQ (audio.getNumSamples(), 5000) << name;

        const auto original = readAudio (input);
        // One step of 16 bits is about 3.1e-5, well within 1e-4; 24 bits and float are held to
        // 1e-6.
        const auto tolerance = juce::String (bits) == "16" ? 1.0e-4f : 1.0e-6f;
        for (int i = 4000; i < 5000; ++i) // after the reverb's own wet level has glided to zero
            ASSERT_NEAR (audio.getSample (0, i), original.getSample (0, i), tolerance) << name << " sample " << i;
    }
}

TEST (Render, TheDemoLeavesAWavAndAPlot)
{
    TemporaryFolder temp;
    const auto run = render ({ "--demo", "demo.wav", "--plot", "demo.png" }, temp.folder);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("demo.png")) << run.output;

    double rate = 0.0;
    const auto audio = readAudio (temp / "demo.wav", &rate);
    EXPECT_EQ (audio.getNumChannels(), 2);
    // More than six seconds at the file's own rate.
    EXPECT_GT (audio.getNumSamples(), (int) (6.0 * rate)) << "the signal plus its tail";
    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.05f);

    const auto plot = juce::ImageFileFormat::loadFrom (temp / "demo.png");
    EXPECT_TRUE (plot.isValid());
    EXPECT_GT (plot.getWidth(), 1000);
}

TEST (Render, OggVorbisInAndOut)
{
    // Lossy: the round trip keeps the rate, the channels and the length, and the sound.
    TemporaryFolder temp;
    writeAudio (temp / "in.wav", noise (48000), 48000.0, 16);
    // Dry into Ogg Vorbis, then the Ogg back out to a WAV with no settings.
    ASSERT_EQ (render ({ "--set", "drywet=0", "in.wav", "out.ogg" }, temp.folder).exitCode, 0);
    ASSERT_EQ (render ({ "out.ogg", "back.wav" }, temp.folder).exitCode, 0);

    double rate = 0.0;
    const auto back = readAudio (temp / "back.wav", &rate);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (back.getNumChannels(), 2);
    // Up to 64 samples of difference in length are accepted.
    EXPECT_NEAR (back.getNumSamples(), 48000, 64);
    // The input noise has an RMS of 0.25 / √3 ≈ 0.144, so more than 0.05 means the sound came
    // through.
    EXPECT_GT (back.getRMSLevel (0, 0, back.getNumSamples()), 0.05f);
}

namespace
{
    /** The test's own measure of a decay time, written from the definition rather than taken
        from the project: the energy decay curve by backward integration (Schroeder), a least
        squares line through it from -5 dB to -35 dB, and the time that line takes to fall 60 dB. */
    double measuredT60 (const juce::AudioBuffer<float>& response, double rate)
    {
        const auto length = (size_t) response.getNumSamples();
        // One extra entry stays zero, so the backward sum starts from nothing after the last
        // sample.
        std::vector<double> curve (length + 1, 0.0);

        // Counts i down from length − 1 to 0 without an unsigned wrap.
        for (auto i = length; i-- > 0;)
        {
            double energy = 0.0;
            for (int c = 0; c < response.getNumChannels(); ++c)
                energy += juce::square ((double) response.getSample (c, (int) i));
            // Each entry is the energy of all channels from that sample to the end.
            curve[i] = curve[i + 1] + energy;
        }

        std::vector<std::pair<double, double>> points;   // (seconds, dB)
        for (size_t i = 0; i < length; ++i)
        {
            // Normalised to the total energy; a silent response gives no points here, and the
            // result below is then not a number, which fails any comparison.
            const auto decibels = 10.0 * std::log10 (curve[i] / curve[0]);
            if (decibels <= -5.0 && decibels >= -35.0)
                points.emplace_back ((double) i / rate, decibels);
        }

        // Least squares: the slope is the covariance over the variance, in dB per second, and −60
        // over it is the T60; a slope of −30 dB/s gives 2 s.
        double meanT = 0.0, meanL = 0.0;
        for (const auto& [t, l] : points) { meanT += t; meanL += l; }
        meanT /= (double) points.size();
        meanL /= (double) points.size();

        double covariance = 0.0, variance = 0.0;
        for (const auto& [t, l] : points) { covariance += (t - meanT) * (l - meanL); variance += (t - meanT) * (t - meanT); }
        return -60.0 / (covariance / variance);
    }

    double describedT60 (const juce::String& description)
    {
        // The number between "Decay time (T60): " and " s"; if the text is missing, the string is
        // empty and the value 0.
        return description.fromFirstOccurrenceOf ("Decay time (T60): ", false, false).upToFirstOccurrenceOf (" s", false, false).getDoubleValue();
    }
}

TEST (Render, TheDescribedDecayTimeIsTheRenderedImpulseResponses)
{
    // An impulse through the reverb alone (fully wet, no predelay, unity output) with its whole
    // tail, measured by this test; --describe must say the same within 5 %. The impulse comes
    // after half a second of silence, once the reverb's levels have glided to the settings, as
    // they have in a session.
    TemporaryFolder temp;
    struct RoomCase { const char* room; const char* damping; };

    for (const auto rate : { 44100.0, 96000.0 })
    {
        // Half a second of silence, 22050 samples at 44100 Hz, then the impulse on both channels
        // and 64 more samples.
        const auto lead = (int) (rate / 2);
        juce::AudioBuffer<float> impulse (2, lead + 64);
        impulse.clear();
        impulse.setSample (0, lead, 1.0f);
        impulse.setSample (1, lead, 1.0f);
        writeAudio (temp / "impulse.wav", impulse, rate, 32);

        for (const auto& setting : { RoomCase { "0.2", "0" }, RoomCase { "0.2", "1" }, RoomCase { "0.9", "0" }, RoomCase { "0.9", "1" } })
        {
            const juce::StringArray sets { "--set", juce::String ("room=") + setting.room, "--set", juce::String ("damping=") + setting.damping,
                                           "--set", "drywet=1", "--set", "predelay=0", "--set", "output=0.5" };
            auto arguments = sets;
            // --force because response.wav is written again for every setting.
            arguments.addArray ({ "--tail", "auto", "--bits", "32f", "--force", "impulse.wav", "response.wav" });
            ASSERT_EQ (render (arguments, temp.folder).exitCode, 0);

            auto whole = readAudio (temp / "response.wav");
            // A view of the rendered file from the impulse on, sharing whole's samples, which
            // stays alive for the measurement.
            const juce::AudioBuffer<float> response (whole.getArrayOfWritePointers(), 2, lead, whole.getNumSamples() - lead);
            const auto measured = measuredT60 (response, rate);

            auto describe = sets;
            // The rate is passed without decimals, such as "96000", to match the render.
            describe.addArray ({ "--describe", "--rate", juce::String (rate, 0) });
            const auto described = render (describe, temp.folder);
            ASSERT_EQ (described.exitCode, 0) << described.output;

            const auto where = juce::String ("room ") + setting.room + ", damping " + setting.damping + " at " + juce::String (rate, 0);
            // Within 5 % of the measured time, e.g. 1.00 s must be described as 0.95 to 1.05 s.
            EXPECT_NEAR (describedT60 (described.output), measured, 0.05 * measured) << where << ": " << described.output;
            // A response too short to measure would make the comparison above meaningless.
            EXPECT_GT (measured, 0.1) << where;
        }
    }

    // The figures that do not need a measurement: the predelay on whole samples and the gains.
    const auto described = render ({ "--describe", "--preset", "Acoustic", "--rate", "44100" }, temp.folder);
    EXPECT_TRUE (described.output.contains ("Predelay: 165.0 ms")) << described.output;
    EXPECT_TRUE (described.output.contains ("Dry gain: 0.7000 (-3.1 dB)")) << described.output;
}
