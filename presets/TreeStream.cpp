#include "presets/TreeStream.h"

namespace
{
    // The framework's markers for the stream form of a var.
    enum Marker
    {
        intMarker = 1,
        trueMarker = 2,
        falseMarker = 3,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8
    };

    class BoundedTreeReader
    {
    public:
        explicit BoundedTreeReader (juce::InputStream& in) : input (in) {}

        juce::ValueTree readTree (int depth)
        {
            const auto type = input.readString();

            if (type.isEmpty())
                return {};

            if (depth > maxNestingDepth)
            {
                failed = true;
                return {};
            }

            juce::ValueTree tree (type);
            const auto numProperties = input.readCompressedInt();

            if (numProperties < 0)
                return tree;

            // Past the end every further property reads an empty name and is skipped, so the
            // loop may stop there: that bounds it by the data, whatever the count says.
            for (int i = 0; i < numProperties && ! input.isExhausted(); ++i)
            {
                const auto name = input.readString();

                if (name.isNotEmpty())
                    tree.setProperty (name, readVar (depth), nullptr);
            }

            // A child without a type (which includes the end of the data) ends the children.
            const auto numChildren = input.readCompressedInt();

            for (int i = 0; i < numChildren && ! failed; ++i)
            {
                auto child = readTree (depth + 1);

                if (! child.isValid())
                    break;

                tree.appendChild (child, nullptr);
            }

            return tree;
        }

        bool failed = false;

    private:
        juce::var readVar (int depth)
        {
            const auto numBytes = input.readCompressedInt();

            if (numBytes <= 0)
                return {};

            switch (input.readByte())
            {
                case intMarker:     return input.readInt();
                case int64Marker:   return input.readInt64();
                case trueMarker:    return true;
                case falseMarker:   return false;
                case doubleMarker:  return input.readDouble();

                case stringMarker:
                {
                    juce::MemoryOutputStream text;
                    text.writeFromInputStream (input, numBytes - 1);
                    return text.toUTF8();
                }

                case binaryMarker:
                {
                    juce::MemoryOutputStream block;
                    block.writeFromInputStream (input, numBytes - 1);
                    return block.getMemoryBlock();
                }

                case arrayMarker:
                {
                    if (depth >= maxNestingDepth)
                    {
                        failed = true;
                        return {};
                    }

                    juce::Array<juce::var> elements;
                    const auto count = input.readCompressedInt();

                    // Each element takes at least one byte; past the end there are none.
                    for (int i = 0; i < count && ! input.isExhausted() && ! failed; ++i)
                        elements.add (readVar (depth + 1));

                    return elements;
                }

                default:
                    input.skipNextBytes (numBytes - 1);
                    return {};
            }
        }

        juce::InputStream& input;
    };
}

juce::ValueTree readTreeFromStream (juce::InputStream& input)
{
    BoundedTreeReader reader (input);
    auto tree = reader.readTree (0);
    return reader.failed ? juce::ValueTree() : tree;
}

juce::ValueTree readTreeFromData (const void* data, size_t numBytes)
{
    juce::MemoryInputStream input (data, numBytes, false);
    return readTreeFromStream (input);
}
