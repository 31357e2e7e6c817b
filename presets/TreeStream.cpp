#include "presets/TreeStream.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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

    /** The length of the well-formed UTF-8 sequence at `bytes`, or 0 if there is none: as the
        Unicode standard defines it (its table 3-7), so without overlong forms (C0 AD for "-"),
        surrogates or code points beyond U+10FFFF, which the framework's strings would turn into
        other bytes when written again. */
    size_t wellFormedLength (const juce::uint8* bytes, size_t available)
    {
        const auto lead = bytes[0];

        if (lead < 0x80)
            return 1;

        // The sequence's length and the range its second byte must be in.
        const auto [length, low, high] = lead >= 0xc2 && lead <= 0xdf ? std::tuple { 2, 0x80, 0xbf }
                                       : lead == 0xe0                  ? std::tuple { 3, 0xa0, 0xbf }
                                       : lead == 0xed                  ? std::tuple { 3, 0x80, 0x9f }
                                       : lead >= 0xe1 && lead <= 0xef ? std::tuple { 3, 0x80, 0xbf }
                                       : lead == 0xf0                  ? std::tuple { 4, 0x90, 0xbf }
                                       : lead >= 0xf1 && lead <= 0xf3 ? std::tuple { 4, 0x80, 0xbf }
                                       : lead == 0xf4                  ? std::tuple { 4, 0x80, 0x8f }
                                                                       : std::tuple { 0, 0, 0 };

        if (length == 0 || (size_t) length > available || bytes[1] < low || bytes[1] > high)
            return 0;

        for (int k = 2; k < length; ++k)
            if (bytes[k] < 0x80 || bytes[k] > 0xbf)
                return 0;

        return (size_t) length;
    }

    /** The text of UTF-8 bytes, with every byte that does not belong to a well-formed sequence
        replaced by U+FFFD. The framework's string functions assume valid UTF-8 (some loop
        forever without it), so no other text leaves the reader. */
    juce::String textFromUtf8 (const char* bytes, size_t numBytes)
    {
        juce::MemoryOutputStream valid;

        for (size_t i = 0; i < numBytes;)
        {
            const auto length = wellFormedLength (reinterpret_cast<const juce::uint8*> (bytes) + i, numBytes - i);

            if (length > 0)
                valid.write (bytes + i, length);
            else
                valid.write ("\xef\xbf\xbd", 3);

            i += length > 0 ? length : 1;
        }

        return valid.toUTF8();
    }

    /** The framework's compressed integer: a size byte, whose top bit is the sign, then up to
        four little-endian bytes of the magnitude. The same as InputStream::readCompressedInt
        for everything OutputStream::writeCompressedInt writes, -2147483648 included, but
        negated as an unsigned number: the framework negates the int, which is undefined for
        a magnitude of 2^31 (and damaged data can hold any magnitude). */
    int readCompressedInt (juce::InputStream& input)
    {
        const auto sizeByte = (juce::uint8) input.readByte();
        const auto numBytes = sizeByte & 0x7f;

        if (sizeByte == 0 || numBytes > 4)
            return 0;

        juce::uint8 bytes[4] = {};

        if (input.read (bytes, numBytes) != numBytes)
            return 0;

        const auto magnitude = (juce::uint32) bytes[0] | (juce::uint32) bytes[1] << 8
                             | (juce::uint32) bytes[2] << 16 | (juce::uint32) bytes[3] << 24;
        return (int) ((sizeByte & 0x80) != 0 ? 0u - magnitude : magnitude);
    }

    class BoundedTreeReader
    {
    public:
        explicit BoundedTreeReader (juce::InputStream& in) : input (in) {}

        juce::ValueTree readTree (int depth)
        {
            const auto type = readString();

            if (type.isEmpty())
                return {};

            if (depth > maxNestingDepth)
            {
                failed = true;
                return {};
            }

            juce::ValueTree tree (type);
            const auto numProperties = readCompressedInt (input);

            if (numProperties < 0)
                return tree;

            // Past the end every further property reads an empty name and is skipped, so the
            // loop may stop there: that bounds it by the data, whatever the count says.
            for (int i = 0; i < numProperties && ! input.isExhausted(); ++i)
            {
                const auto name = readString();

                if (name.isEmpty())
                    continue;

                // A property whose number is not finite is left out, replacing any earlier
                // value of the same name as a later one would.
                bool notFinite = false;
                auto value = readPropertyValue (depth, notFinite);

                if (notFinite)
                    tree.removeProperty (name, nullptr);
                else
                    tree.setProperty (name, std::move (value), nullptr);
            }

            // A child without a type (which includes the end of the data) ends the children.
            const auto numChildren = readCompressedInt (input);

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
        /** A zero-terminated string, read as the framework reads one, as valid text. */
        juce::String readString()
        {
            juce::MemoryOutputStream bytes;

            for (;;)
            {
                const auto c = input.readByte();
                bytes.writeByte (c);

                if (c == 0)
                    return readText (bytes);
            }
        }

        /** Text up to its first zero byte, as the framework's String takes it. */
        static juce::String readText (const juce::MemoryOutputStream& bytes)
        {
            const auto* data = static_cast<const char*> (bytes.getData());
            const auto* end = std::find (data, data + bytes.getDataSize(), 0);
            return textFromUtf8 (data, (size_t) (end - data));
        }

        /** The framework cannot compare or print a var holding NaN or an infinity without
            undefined behaviour (setting a property twice compares the values), so no such
            number enters a tree: it reads as void, and a property holding one is left out. */
        juce::var readPropertyValue (int depth, bool& notFinite)
        {
            notFiniteNumber = false;
            auto value = readVar (depth);
            notFinite = value.isVoid() && notFiniteNumber;
            return value;
        }

        juce::var readVar (int depth)
        {
            const auto numBytes = readCompressedInt (input);

            if (numBytes <= 0)
                return {};

            switch (input.readByte())
            {
                case intMarker:     return input.readInt();
                case int64Marker:   return input.readInt64();
                case trueMarker:    return true;
                case falseMarker:   return false;
                case doubleMarker:
                {
                    const auto value = input.readDouble();
                    notFiniteNumber = ! std::isfinite (value);
                    return notFiniteNumber ? juce::var() : juce::var (value);
                }

                case stringMarker:
                {
                    juce::MemoryOutputStream text;
                    text.writeFromInputStream (input, numBytes - 1);
                    return readText (text);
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
                    const auto count = readCompressedInt (input);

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
        bool notFiniteNumber = false;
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
