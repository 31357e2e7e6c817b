/*
 * Renders the reverb offline. settingsValues resolves the parameter values from defaults, an
 * optional preset and each --set. render checks the files, reads the input, writes into a hidden
 * temporary file beside the output through a SignalChain fed in host-sized blocks, checks the size
 * written, and only then replaces the output. describeSettings and describeFactoryPresets build
 * the text for --describe and --list-presets without touching audio.
 */
#include "Renderer.h"

#include "presets/FactoryPresetTable.h"
#include "presets/Preset.h"
#include "processor/ReverbResponse.h"
#include "processor/SignalChain.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    /** The six values of a preset given by path or by factory name, or a reason. */
    juce::Result liveValues (const juce::String& nameOrPath, std::array<float, numParameters>& values)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrPath);

        // A name ending in .rvp is loaded as a file even if it is missing, so it fails as a file
        // rather than being looked up by name. An existing file wins over a factory preset spelled
        // the same way.
        if (nameOrPath.endsWithIgnoreCase (".rvp") || file.existsAsFile())
        {
            LiveValues liveValues;
            Preset preset (liveValues);
            if (preset.loadDocument (file).failed())
                return juce::Result::fail ("Cannot load the preset " + file.getFullPathName());

            for (size_t i = 0; i < values.size(); ++i)
                values[i] = liveValues[i].load();

            return juce::Result::ok();
        }

        // The table holds exactly the values that the compiled-in preset files store.
        for (const auto& info : factoryPresetTable)
        {
            // Matches the installed name alone or subfolder/name, ignoring case. For a bare name
            // shared by two subfolders, the first table entry wins.
            if (nameOrPath.equalsIgnoreCase (info.installedName)
                || nameOrPath.equalsIgnoreCase (juce::String (info.subfolder) + "/" + info.installedName))
            {
                values = info.values;
                return juce::Result::ok();
            }
        }

        return juce::Result::fail ("No preset file or factory preset called \"" + nameOrPath + "\" (see --list-presets)");
    }

    std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
    {
        if (file.hasFileExtension ("wav;wave"))
            return std::make_unique<juce::WavAudioFormat>();

        if (file.hasFileExtension ("aif;aiff"))
            return std::make_unique<juce::AiffAudioFormat>();

       #if JUCE_USE_FLAC
        if (file.hasFileExtension ("flac"))
            return std::make_unique<juce::FlacAudioFormat>();
       #endif

       #if JUCE_USE_OGGVORBIS
        if (file.hasFileExtension ("ogg"))
            return std::make_unique<juce::OggVorbisAudioFormat>();
       #endif

        return {};
    }
}

juce::Result settingsValues (const RenderSettings& settings, std::array<float, numParameters>& values)
{
    // Defaults first, so the --set values alone still start from the plug-in's initial sound.
    for (const auto& info : parameterTable)
        values[(size_t) info.index] = info.defaultValue;

    if (settings.preset.isNotEmpty())
    {
        if (const auto loaded = liveValues (settings.preset, values); loaded.failed())
            return loaded;

        // As the plug-in loads a preset: on the parameters' steps.
        for (auto& value : values)
            value = snappedValue (value);
    }

    // On the parameters' steps too, as the plug-in takes a value from a host's port or state.
    for (const auto& [index, value] : settings.parameterValues)
        values[(size_t) index] = snappedValue (value);

    return juce::Result::ok();
}

juce::Result render (const RenderSettings& settings, RenderStats& stats, const std::function<void (double)>& progress)
{
    const auto& input = settings.input;
    const auto& output = settings.output;

    // Every check up to the first read happens before any output file is created.
    if (! input.existsAsFile())
        return juce::Result::fail ("Cannot read " + input.getFullPathName() + ": no such file");

    if (output == input)
        return juce::Result::fail ("The output would overwrite the input");

    if (output.exists() && ! settings.force)
        return juce::Result::fail (output.getFullPathName() + " exists; use --force to replace it");

    auto format = formatFor (output);
    if (format == nullptr)
        return juce::Result::fail ("Cannot write " + output.getFileName() + ": the output must be .wav, .aiff, .flac or .ogg");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));

    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels == 0)
        return juce::Result::fail ("Cannot read " + input.getFullPathName() + ": not a supported or intact audio file");

    if (reader->numChannels > 2)
        return juce::Result::fail (input.getFileName() + " has " + juce::String (reader->numChannels)
                                   + " channels; only mono and stereo files can be processed");

    // An explicit --bits wins. Otherwise float input gives 32f, integer input above 16 bits gives
    // 24, and anything else gives 16. So a 32-bit integer WAV becomes 24-bit and an 8-bit one
    // becomes 16-bit.
    const auto bits = settings.bits.isNotEmpty() ? settings.bits
                    : reader->usesFloatingPointData ? juce::String ("32f")
                    : reader->bitsPerSample > 16 ? juce::String ("24") : juce::String ("16");

    // Only these formats have a predictable size for the check after writing.
    const auto isPcm = dynamic_cast<juce::WavAudioFormat*> (format.get()) != nullptr
                    || dynamic_cast<juce::AiffAudioFormat*> (format.get()) != nullptr;

    if (bits == "32f" && dynamic_cast<juce::WavAudioFormat*> (format.get()) == nullptr)
        return juce::Result::fail ("32-bit float output needs a .wav file");

    // The sound: the preset first, then each --set. The signal chain alone, as the plug-in runs
    // it: no plug-in instance, so nothing is written into the user's documents folder.
    std::array<float, numParameters> values;
    if (const auto chosen = settingsValues (settings, values); chosen.failed())
        return chosen;

    const auto rate = reader->sampleRate;
    const auto blockSize = settings.blockSize;
    SignalChain chain;
    chain.prepare (rate, blockSize);
    chain.setValues (values);

    const auto inputFrames = reader->lengthInSamples;
    // Auto asks the chain how long these values ring. For example, a 2.5 s tail at 44100 Hz adds
    // 110250 frames to the output.
    const auto tailSeconds = settings.tailAuto ? SignalChain::tailLengthSeconds (values) : settings.tailSeconds.value_or (0.0);
    const auto totalFrames = inputFrames + (juce::int64) std::ceil (tailSeconds * rate);

    // Written beside the target and renamed only when complete.
    juce::TemporaryFile temporary (output, juce::TemporaryFile::useHiddenFile);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 1 << 20);
        if (! stream->openedOk())
            return juce::Result::fail ("Cannot write into " + output.getParentDirectory().getFullPathName());

        // Ogg Vorbis has no bit depth; it is written at the framework's highest quality setting.
        const auto bitDepth = bits == "32f" ? 32 : bits.getIntValue();
        // The highest listed quality option, or 0 for formats that list none.
        const auto quality = juce::jmax (0, format->getQualityOptions().size() - 1);
        // Always two channels, because mono input is copied onto both channels below.
        writer.reset (format->createWriterFor (stream.get(), rate, 2, bitDepth, {}, quality));
        if (writer == nullptr)
            return juce::Result::fail ("Cannot write " + bits + "-bit audio at " + juce::String (rate) + " Hz in " + output.getFileName());

        stream.release(); // the writer owns it now
    }

    // The files are read and written in large pieces, the audio processed in host-sized blocks.
    const auto blocksPerPiece = juce::jmax (1, 16384 / blockSize);
    juce::AudioBuffer<float> piece (2, blockSize * blocksPerPiece);

    for (juce::int64 position = 0; position < totalFrames; position += piece.getNumSamples())
    {
        const auto length = (int) juce::jmin ((juce::int64) piece.getNumSamples(), totalFrames - position);
        // Cleared so that the tail, and any part past the input's end, is fed silence.
        piece.clear();

        if (position < inputFrames)
        {
            const auto available = (int) juce::jmin ((juce::int64) length, inputFrames - position);
            reader->read (&piece, 0, available, position, true, true);
            if (reader->numChannels == 1)
                piece.copyFrom (1, 0, piece, 0, 0, available);
        }

        for (int start = 0; start < length; start += blockSize)
        {
            // Refers to the piece's own memory at the offset start, so processing happens in
            // place. The last block of a piece may be shorter than blockSize.
            juce::AudioBuffer<float> block (piece.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
            chain.process (block);
        }

        if (! writer->writeFromAudioSampleBuffer (piece, 0, length))
            return juce::Result::fail ("Cannot write " + output.getFullPathName() + ": the disk may be full");

        if (progress != nullptr)
            progress ((double) (position + length) / (double) totalFrames);
    }

    // Closing the writer completes the file's header; what reached the disk must then match.
    const auto bytesPerFrame = 2 * (bits == "32f" ? 4 : bits.getIntValue() / 8);
    writer.reset();

    if (temporary.getFile().getSize() < (isPcm ? totalFrames * bytesPerFrame : 1))
        return juce::Result::fail ("Cannot write " + output.getFullPathName() + ": the disk may be full");

    // The output is replaced only here, after the size check has passed.
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Cannot put the finished file at " + output.getFullPathName());

    stats.inputSeconds = (double) inputFrames / rate;
    stats.outputSeconds = (double) totalFrames / rate;
    return juce::Result::ok();
}

juce::String describeSettings (const std::array<float, numParameters>& values, double sampleRate)
{
    const auto response = measureReverbResponse (values, sampleRate);
    // A gain of zero is shown as -inf dB instead of passing zero to the decibel conversion.
    const auto decibels = [] (float gain) { return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dB" : juce::String ("-inf dB"); };

    return "Decay time (T60): " + juce::String (response.decaySeconds, 2) + " s\n"
         + "Predelay: " + juce::String (response.predelaySeconds * 1000.0, 1) + " ms\n"
         + "Wet gain: " + juce::String (response.wetGain, 4) + " (" + decibels (response.wetGain) + ")\n"
         + "Dry gain: " + juce::String (response.dryGain, 4) + " (" + decibels (response.dryGain) + ")\n"
         + "Sample rate: " + juce::String (sampleRate, 0) + " Hz\n";
}

juce::String describeFactoryPresets()
{
    juce::String text;
    // Fixed widths of 26 and 13 characters keep the header and the preset rows in aligned columns.
    text << juce::String ("Preset").paddedRight (' ', 26);

    for (const auto& info : parameterTable)
        text << juce::String (info.id).paddedRight (' ', 13);

    text << "\n";

    for (const auto& info : factoryPresetTable)
    {
        text << (juce::String (info.subfolder) + "/" + info.installedName).paddedRight (' ', 26);

        for (const auto value : info.values)
            text << juce::String (value, 2).paddedRight (' ', 13);

        text << "\n";
    }

    return text;
}
