/*
 * Turns the command line into a RenderSettings. One pass over the arguments sets flags and values,
 * checking each value as it is read and collecting anything else as a file name. Afterwards the
 * chosen mode decides which file names are allowed. --set IDs are resolved by parameterIndexFor.
 * The first mistake stops parsing, leaves its message in error and returns an empty optional.
 */
#include "RenderSettings.h"

#include "common/ParameterTable.h"

const char* const renderUsage =
R"(Usage: keldorix-render [options] INPUT OUTPUT
       keldorix-render --describe [--preset X] [--set ID=VALUE ...] [--rate HZ]
       keldorix-render --list-presets

Processes an audio file through the Keldorix reverb.

  --preset X          a .rvp file by path, or a factory preset by name ("Acoustic",
                      "Send/Deep cave")
  --set ID=VALUE      sets a parameter, 0 to 1, after the preset; repeatable. IDs: Rv_RoomSize,
                      Rv_DryWet, Rv_Damping, Rv_Width, Rv_Predelay, Rv_Output, or room, drywet,
                      damping, width, predelay, output
  --tail auto|SECONDS appends the reverb's tail after the input ends (auto: as the plug-in
                      reports it)
  --block N           the block size a host would use (default 512)
  --bits 16|24|32f    the output's sample format (default: as the input; 32f is WAV only,
                      Ogg Vorbis has none)
  --force             replaces an existing output file
  --demo OUTPUT       renders a built-in test signal (hits and a chord) instead of a file;
                      the tail is added automatically unless --tail says otherwise
  --plot PNG          also draws the input and output waveforms and levels into a picture
  --describe          prints what the reverb does at the settings, without audio: its decay
                      time (T60), predelay, and wet and dry gains (output level included)
  --rate HZ           the sample rate for --describe (default 48000)
  --list-presets      prints the factory presets with their values
  --help              prints this

Formats: WAV, AIFF, FLAC and Ogg Vorbis, any sample rate, mono or stereo (mono is played on
both channels).
)";

namespace
{
    // Short names for --set, compared without regard to case.
    const std::array<std::pair<const char*, int>, numParameters> aliases { {
        { "room", ParameterIndex::roomSize }, { "drywet", ParameterIndex::dryWet },
        { "damping", ParameterIndex::damping }, { "width", ParameterIndex::width },
        { "predelay", ParameterIndex::predelay }, { "output", ParameterIndex::output } } };

    bool isNumber (const juce::String& text)
    {
        // Accepts only digits, signs, points and exponent letters, then requires a finite value.
        // So "1e3" passes, while blank text, "inf", "nan", "0x10" and an overflowing "1e999" are
        // refused.
        return text.trim().isNotEmpty() && text.trim().containsOnly ("0123456789.-+eE")
               && std::isfinite (text.getDoubleValue());
    }
}

int parameterIndexFor (const juce::String& idOrAlias)
{
    // Full IDs must match exactly, case included; aliases are tried afterwards ignoring case. So
    // "Room" finds the room size, but "rv_roomsize" gives -1.
    for (const auto& info : parameterTable)
        if (idOrAlias == info.id)
            return info.index;

    for (const auto& [alias, index] : aliases)
        if (idOrAlias.equalsIgnoreCase (alias))
            return index;

    return -1;
}

std::optional<RenderSettings> parseRenderSettings (const juce::StringArray& arguments, juce::String& error)
{
    RenderSettings settings;
    juce::StringArray files;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Consumes the following argument by advancing i, so that it is read neither as an option
        // nor as a file. The next argument is taken even if it starts with "-": "--preset --force"
        // names a preset "--force".
        const auto needsValue = [&] (juce::String& value)
        {
            if (i + 1 >= arguments.size())
            {
                error = argument + " needs a value";
                return false;
            }

            value = arguments[++i];
            return true;
        };

        juce::String value;

        if (argument == "--help" || argument == "-h")
            settings.help = true;
        else if (argument == "--list-presets")
            settings.listPresets = true;
        else if (argument == "--describe")
            settings.describe = true;
        else if (argument == "--rate")
        {
            if (! needsValue (value))
                return {};

            if (! isNumber (value) || value.getDoubleValue() < 8000.0 || value.getDoubleValue() > 768000.0)
            {
                error = "--rate takes a sample rate from 8000 to 768000 Hz, not \"" + value + "\"";
                return {};
            }

            settings.sampleRate = value.getDoubleValue();
        }
        else if (argument == "--force")
            settings.force = true;
        else if (argument == "--preset")
        {
            // Stored as text only; settingsValues decides later whether it is a file or a factory
            // name.
            if (! needsValue (settings.preset))
                return {};
        }
        else if (argument == "--set")
        {
            if (! needsValue (value))
                return {};

            // Splits at the first "=", so "room=0.5" gives id "room" and 0.5. The ID is checked
            // first: "room" alone reports a bad value for room, and "=0.5" reports an unknown
            // empty parameter.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = value.fromFirstOccurrenceOf ("=", false, false);
            const auto index = parameterIndexFor (id);

            if (index < 0)
            {
                error = "Unknown parameter \"" + id + "\"";
                return {};
            }

            if (! value.contains ("=") || ! isNumber (number) || number.getDoubleValue() < 0.0 || number.getDoubleValue() > 1.0)
            {
                error = "The value of " + id + " must be a number from 0 to 1, not \"" + number + "\"";
                return {};
            }

            // Kept in command-line order, and settingsValues applies them in that order, so a
            // later --set of the same parameter overrides an earlier one.
            settings.parameterValues.emplace_back (index, (float) number.getDoubleValue());
        }
        else if (argument == "--tail")
        {
            if (! needsValue (value))
                return {};

            // Both forms may be given. render then uses auto whatever the order, while --demo
            // recomputes tailAuto so that a number wins.
            if (value == "auto")
                settings.tailAuto = true;
            else if (isNumber (value) && value.getDoubleValue() >= 0.0)
                settings.tailSeconds = value.getDoubleValue();
            else
            {
                error = "--tail takes auto or a number of seconds, not \"" + value + "\"";
                return {};
            }
        }
        else if (argument == "--block")
        {
            if (! needsValue (value))
                return {};

            // At most seven digits keeps the value within an int. An empty value or 0 reads as 0
            // and is refused.
            if (! value.containsOnly ("0123456789") || value.getIntValue() <= 0 || value.length() > 7)
            {
                error = "--block takes a positive whole number of samples, not \"" + value + "\"";
                return {};
            }

            settings.blockSize = value.getIntValue();
        }
        else if (argument == "--demo" || argument == "--plot")
        {
            if (! needsValue (value))
                return {};

            // Relative paths are taken from the current directory, as are the input and output
            // files.
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            (argument == "--demo" ? settings.demoOutput : settings.plot) = file;
        }
        else if (argument == "--bits")
        {
            if (! needsValue (settings.bits))
                return {};

            // Compared exactly, so "32" without the f is refused.
            if (settings.bits != "16" && settings.bits != "24" && settings.bits != "32f")
            {
                error = "--bits takes 16, 24 or 32f, not \"" + settings.bits + "\"";
                return {};
            }
        }
        else if (argument.startsWith ("-") && argument.length() > 1)
        {
            error = "Unknown option " + argument;
            return {};
        }
        else
            files.add (argument);
    }

    // Precedence: help and the preset list ignore everything else, then --describe, then --demo,
    // then the two files.
    if (settings.help || settings.listPresets)
        return settings;

    if (settings.describe)
    {
        if (! files.isEmpty())
        {
            error = "--describe needs no files";
            return {};
        }

        return settings;
    }

    // In demo mode the output comes from the option, and the input stays empty until Main writes
    // the demo signal.
    if (settings.demoOutput != juce::File())
    {
        if (! files.isEmpty())
        {
            error = "--demo makes its own input; give no other files";
            return {};
        }

        settings.output = settings.demoOutput;
        return settings;
    }

    // Only the first file is the input and the second the output; any other count is a mistake.
    if (files.size() != 2)
    {
        error = "Give one input and one output file (see --help)";
        return {};
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    settings.input = here.getChildFile (files[0]);
    settings.output = here.getChildFile (files[1]);
    return settings;
}
