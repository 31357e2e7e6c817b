#include "presets/Preset.h"
#include "presets/TreeNames.h"
#include "presets/TreeStream.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

// The preset and state reader alone, with no audio, so that it sees many inputs a second: what
// it reads must be usable as presets and states use it, and read back the same once the
// framework has written it again.

namespace
{
    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "FUZZ CHECK FAILED: %s\n", what);
        __builtin_trap();
    }
}

// libFuzzer's entry point, declared as libFuzzer declares it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto tree = readTreeFromData (data, size);

    if (! tree.isValid())
        return 0;

    for (const auto& info : parameterTable)
    {
        const auto value = LiveValues::valueFromTree (tree, info);

        if (! (value >= 0.0f && value <= 1.0f))
            fail (info.id);
    }

    // The framework's path functions loop forever on malformed text: the reader gives none.
    for (const auto& text : { Preset::nameFromTree (tree), Preset::textFromTree (tree, TreeNames::lastPreset) })
    {
        if (! juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), std::numeric_limits<int>::max()))
            fail ("text that is not valid UTF-8");

        juce::ignoreUnused (juce::File::isAbsolutePath (text) && juce::File (text).hasFileExtension (".rvp"));
    }

    // What the framework writes of it (a project saved, a preset saved) reads back the same.
    juce::MemoryOutputStream again;
    tree.writeToStream (again);

    if (const auto readAgain = readTreeFromData (again.getData(), again.getDataSize()); ! readAgain.isEquivalentTo (tree))
    {
        std::fprintf (stderr, "read:\n%s\nwritten and read again:\n%s\n", tree.toXmlString().toRawUTF8(), readAgain.toXmlString().toRawUTF8());
        fail ("the tree written again reads differently");
    }

    return 0;
}
