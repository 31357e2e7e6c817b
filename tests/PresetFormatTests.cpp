#include "presets/Preset.h"
#include "presets/TreeStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
    juce::MemoryBlock bytesOf (const Preset& preset)
    {
        juce::ValueTree tree ("Keldorix_Preset");
        preset.saveToTree (tree);
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        tree.writeToStream (stream);
        stream.flush();
        return block;
    }

    std::vector<juce::uint8> bytesAt (const juce::MemoryBlock& block, size_t offset, size_t count)
    {
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data + offset, data + offset + count };
    }

    /** Hand-built streams: a type name, properties given as raw value bytes, no children. */
    juce::MemoryBlock stream (const char* type, std::vector<std::pair<const char*, std::vector<juce::uint8>>> properties,
                              std::vector<juce::uint8> tail = { 0 })
    {
        juce::MemoryOutputStream out;
        out.writeString (type);
        out.writeCompressedInt ((int) properties.size());

        for (const auto& [name, value] : properties)
        {
            out.write (name, std::strlen (name) + 1);   // the bytes as they are, and a zero
            out.write (value.data(), value.size());
        }

        out.write (tail.data(), tail.size());
        return out.getMemoryBlock();
    }

    juce::ValueTree read (const juce::MemoryBlock& block)
    {
        return readTreeFromData (block.getData(), block.getSize());
    }
}

TEST (PresetFormat, WritesTheDocumentedBytes)
{
    LiveValues liveValues;
    Preset preset (liveValues);
    auto block = bytesOf (preset);
    EXPECT_EQ (block.getSize(), 167u); // "untittled"

    EXPECT_EQ (bytesAt (block, 0, 18), (std::vector<juce::uint8> { 'K', 'e', 'l', 'd', 'o', 'r', 'i', 'x', '_', 'P', 'r', 'e', 's', 'e', 't', 0, 0x01, 0x07 }));
    EXPECT_EQ (bytesAt (block, 30, 11), (std::vector<juce::uint8> { 0x01, 0x09, 0x04, 0x00, 0x00, 0x00, 0x60, 0x66, 0x66, 0xE6, 0x3F })); // 0.7
    EXPECT_EQ (bytesAt (block, 51, 11), (std::vector<juce::uint8> { 0x01, 0x09, 0x04, 0x00, 0x00, 0x00, 0x40, 0x33, 0x33, 0xD3, 0x3F })); // 0.3
    EXPECT_EQ (bytesAt (block, 96, 8), (std::vector<juce::uint8> { 0x00, 0x00, 0x00, 0xA0, 0x99, 0x99, 0xE9, 0x3F })); // 0.8
    EXPECT_EQ (bytesAt (block, 140, 8), (std::vector<juce::uint8> { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F })); // 0.5
    EXPECT_EQ (bytesAt (block, 153, 3), (std::vector<juce::uint8> { 0x01, 11, 0x05 }));
    EXPECT_EQ (bytesAt (block, 166, 1), (std::vector<juce::uint8> { 0x00 }));

    preset.setName ("Another world");
    liveValues[0] = 0.63f;
    block = bytesOf (preset);
    EXPECT_EQ (block.getSize(), 171u);
    EXPECT_EQ (bytesAt (block, 33, 8), (std::vector<juce::uint8> { 0x00, 0x00, 0x00, 0xC0, 0xF5, 0x28, 0xE4, 0x3F }));

    // From 254 bytes of name on, the value length takes the three-byte form.
    for (const auto& [length, size, lengthBytes] : { std::tuple { 253, 158 + 253, std::vector<juce::uint8> { 0x01, 255 } },
                                                     std::tuple { 254, 159 + 254, std::vector<juce::uint8> { 0x02, 0x00, 0x01 } },
                                                     std::tuple { 300, 159 + 300, std::vector<juce::uint8> { 0x02, 0x2E, 0x01 } } })
    {
        preset.setName (juce::String::repeatedString ("n", length));
        block = bytesOf (preset);
        EXPECT_EQ ((int) block.getSize(), size) << length;
        EXPECT_EQ (bytesAt (block, 153, lengthBytes.size()), lengthBytes) << length;

        LiveValues loadedValues;

        Preset loaded (loadedValues);
        loaded.loadFromTree (read (block));
        EXPECT_EQ (loaded.getName(), preset.getName());
    }
}

TEST (PresetFormat, ValuesSurviveRoundTripsUnchanged)
{
    LiveValues liveValues;
    Preset preset (liveValues);
    const std::array<float, numParameters> values { 0.63f, 0.304f, 0.0f, 1.0f, 0.123456f, 0.999f };

    for (size_t i = 0; i < values.size(); ++i)
        liveValues[i] = values[i];

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        LiveValues loadedValues;
        Preset loaded (loadedValues);
        loaded.loadFromTree (read (bytesOf (preset)));

        for (size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_EQ (loadedValues[i].load(), values[i]);
            liveValues[i] = loadedValues[i].load();
        }
    }
}

TEST (PresetFormat, ReadsEveryKindOfValue)
{
    const auto doubleBytes = [] (double d)
    {
        std::vector<juce::uint8> v { 0x01, 0x09, 0x04 };
        const auto* p = reinterpret_cast<const juce::uint8*> (&d);
        v.insert (v.end(), p, p + 8);
        return v;
    };

    // Each parameter property holds another marker; the name is missing.
    const auto block = stream ("Anything", {
        { "Rv_RoomSize", { 0x01, 0x05, 0x01, 0x02, 0x00, 0x00, 0x00 } },             // int 2
        { "Rv_DryWet",   { 0x01, 0x01, 0x02 } },                                       // true
        { "Rv_Damping",  { 0x01, 0x01, 0x03 } },                                       // false
        { "Rv_Width",    { 0x01, 0x06, 0x05, '0', '.', '2', '5', 0x00 } },             // "0.25"
        { "Rv_Predelay", { 0x01, 0x09, 0x06, 0x03, 0, 0, 0, 0, 0, 0, 0 } },            // int64 3
        { "Rv_Output",   { 0x01, 0x04, 0x08, 0xAA, 0xBB, 0xCC } },                     // binary
        { "Extra",       doubleBytes (0.9) },
    });

    LiveValues liveValues;

    Preset preset (liveValues);
    preset.loadFromTree (read (block));

    // Numbers beyond the range are limited to it.
    EXPECT_EQ (liveValues[0].load(), 1.0f);
    EXPECT_EQ (liveValues[1].load(), 1.0f);
    EXPECT_EQ (liveValues[2].load(), 0.0f);
    EXPECT_EQ (liveValues[3].load(), 0.25f);
    EXPECT_EQ (liveValues[4].load(), 1.0f);
    EXPECT_EQ (liveValues[5].load(), 0.0f);
    EXPECT_EQ (preset.getName(), "Unnamed");

    // Arrays, unknown markers (9 included), empty values and text without a number give 0.
    const auto odd = stream ("T", {
        { "Rv_RoomSize", { 0x01, 0x06, 0x07, 0x01, 0x01, 0x01, 0x01, 0x02 } }, // [true]
        { "Rv_DryWet",   { 0x01, 0x03, 0x09, 0x11, 0x22 } },
        { "Rv_Damping",  { 0x00 } },
        { "Rv_Width",    { 0x01, 0x04, 0x05, 'a', 'b', 0x00 } },
        { "Rv_Predelay", { 0x01, 0x02, 0x7F, 0x01 } },
        { "Name",        { 0x01, 0x04, 0x05, 'N', 'o', 0x00 } },
    });

    preset.loadFromTree (read (odd));

    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (liveValues[i].load(), 0.0f) << i;

    EXPECT_EQ (liveValues[5].load(), 0.5f);
    EXPECT_EQ (preset.getName(), "No");
}

TEST (PresetFormat, OrderExtrasAndChildrenDoNotMatterAndAreNotSavedAgain)
{
    juce::ValueTree tree ("Keldor_data");
    tree.setProperty ("Something", 12, nullptr);
    tree.setProperty ("Name", "Mine", nullptr);
    tree.setProperty ("Rv_Output", 0.1, nullptr);
    tree.setProperty ("Rv_RoomSize", 0.2, nullptr);
    tree.appendChild (juce::ValueTree ("Child").setProperty ("Rv_Width", 0.9, nullptr), nullptr);

    juce::MemoryOutputStream out;
    tree.writeToStream (out);

    LiveValues liveValues;

    Preset preset (liveValues);
    preset.loadFromTree (readTreeFromData (out.getData(), out.getDataSize()));
    EXPECT_EQ (liveValues[5].load(), 0.1f);
    EXPECT_EQ (liveValues[0].load(), 0.2f);
    EXPECT_EQ (liveValues[3].load(), 0.8f);
    EXPECT_EQ (preset.getName(), "Mine");

    const auto again = read (bytesOf (preset));
    ASSERT_EQ (again.getNumProperties(), 7);
    EXPECT_EQ (again.getNumChildren(), 0);

    const char* order[] { "Rv_RoomSize", "Rv_DryWet", "Rv_Damping", "Rv_Width", "Rv_Predelay", "Rv_Output", "Name" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (again.getPropertyName (i).toString(), order[i]);
}

TEST (PresetFormat, ReadsLikeTheFrameworkAtEveryCutPoint)
{
    // A stream with every kind of value but arrays (whose missing elements the framework
    // fills with voids) and a child, cut after every byte: the bounded reader gives exactly
    // the framework's tree; only an empty stream gives none.
    juce::ValueTree tree ("Keldorix_Preset");
    LiveValues liveValues;
    Preset preset (liveValues);
    preset.saveToTree (tree);
    tree.setProperty ("Int", 5, nullptr);
    tree.setProperty ("Int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("Flag", true, nullptr);
    tree.setProperty ("Blob", juce::MemoryBlock ("abc", 3), nullptr);
    tree.appendChild (juce::ValueTree ("Child").setProperty ("X", 1.5, nullptr), nullptr);

    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    const auto* data = static_cast<const char*> (out.getData());

    for (size_t cut = 0; cut <= out.getDataSize(); ++cut)
    {
        const auto ours = readTreeFromData (data, cut);
        juce::MemoryInputStream input (data, cut, false);
        const auto framework = juce::ValueTree::readFromStream (input);

        ASSERT_EQ (ours.isValid(), framework.isValid()) << "cut at " << cut;
        ASSERT_TRUE (ours.isEquivalentTo (framework)) << "cut at " << cut;
        EXPECT_EQ (ours.isValid(), cut > 0) << "cut at " << cut;
    }
}

TEST (PresetFormat, AbsurdCountsAndNestingEndInBoundedTime)
{
    // type "T", then the count bytes for a huge number (0x7fffffff).
    const std::vector<juce::uint8> huge { 0x04, 0xFF, 0xFF, 0xFF, 0x7F };

    const auto build = [] (std::initializer_list<std::vector<juce::uint8>> parts)
    {
        juce::MemoryOutputStream out;
        for (const auto& part : parts)
            out.write (part.data(), part.size());
        return out.getMemoryBlock();
    };

    const std::vector<juce::uint8> type { 'T', 0 };
    const std::vector<juce::uint8> noProperties { 0x00 };
    const std::vector<juce::uint8> oneProperty { 0x01, 0x01, 'P', 0 };

    const std::vector<juce::MemoryBlock> hostile {
        build ({ type, huge }),                                                  // properties
        build ({ type, noProperties, huge }),                                    // children
        build ({ type, oneProperty, huge, { 0x08, 'x' } }),                      // binary size
        build ({ type, oneProperty, huge, { 0x05, 'x' } }),                      // string size
        build ({ type, oneProperty, { 0x01, 0x02, 0x07 }, huge }),               // array count
        build ({ type, oneProperty, huge, { 0x09 } }),                           // skipped value
    };

    for (size_t i = 0; i < hostile.size(); ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto tree = read (hostile[i]);
        EXPECT_TRUE (tree.isValid()) << i;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0) << i;
    }

    // Nesting: children within children, and arrays within arrays, far deeper than any preset.
    juce::MemoryOutputStream deepChildren, deepArrays;
    for (int i = 0; i < 100000; ++i)
        deepChildren.write ("T\0\0\x01\x01", 5); // type, no properties, one child

    deepArrays.write ("T\0\x01\x01P\0", 6);
    for (int i = 0; i < 100000; ++i)
        deepArrays.write ("\x01\x02\x07\x01\x01", 5); // a value: array of one element

    EXPECT_FALSE (read (deepChildren.getMemoryBlock()).isValid());
    EXPECT_FALSE (read (deepArrays.getMemoryBlock()).isValid());

    // Up to the limit, nesting still reads.
    juce::ValueTree nested ("T");
    auto inner = nested;
    for (int i = 0; i < maxNestingDepth; ++i)
    {
        juce::ValueTree child ("T");
        inner.appendChild (child, nullptr);
        inner = child;
    }
    juce::MemoryOutputStream out;
    nested.writeToStream (out);
    EXPECT_TRUE (readTreeFromData (out.getData(), out.getDataSize()).isEquivalentTo (nested));
}

TEST (PresetFormat, TextIsAlwaysValidUtf8)
{
    // Invalid UTF-8 makes some of the framework's string functions loop forever (a path with
    // "//" in it, for one), so the reader replaces every malformed byte.
    const auto block = stream ("T", {
        { "Name",       { 0x01, 0x07, 0x05, 'a', 0xfb, '/', '/', 0xc3, 0x00 } },
        { "LastPreset", { 0x01, 0x09, 0x05, '/', 'x', 0xe2, 0x82, 0xac, '.', 'r', 0x00 } },
    });

    const auto tree = read (block);
    EXPECT_EQ (tree["Name"].toString(), juce::String::fromUTF8 ("a\xef\xbf\xbd//\xef\xbf\xbd"));
    EXPECT_EQ (tree["LastPreset"].toString(), juce::String::fromUTF8 ("/x\xe2\x82\xac.r"));
    EXPECT_EQ (juce::File ("/" + tree["Name"].toString()).getFileName(), juce::String::fromUTF8 ("\xef\xbf\xbd"));

    // Well-formed as the Unicode standard has it: no overlong forms ("\xc0\xad" for "-",
    // "\xe0\x80\x80"), surrogates ("\xed\xa0\x80") or code points beyond U+10FFFF, in values
    // and names alike, which the framework's strings turn into other bytes when written again
    // (found by fuzzing: a tree that read differently once written).
    const auto malformed = stream ("T", {
        { "Other",                { 0x01, 0x0e, 0x05, 0xc0, 0xad, 0xe0, 0x80, 0x80, 0xed, 0xa0, 0x80, 0xf4, 0x90, 0x80, 0x80, 0x00 } },
        { "dV\xc0\xadv_Output",   { 0x01, 0x02, 0x05, 0x00 } },
        { "Kept\xf0\x9f\x8e\xb5", { 0x01, 0x06, 0x05, 0xf4, 0x8f, 0xbf, 0xbf, 0x00 } },
    });

    const auto other = read (malformed);
    juce::String twelve;
    for (int i = 0; i < 12; ++i)
        twelve += juce::String::fromUTF8 ("\xef\xbf\xbd");

    EXPECT_EQ (other["Other"].toString(), twelve);
    EXPECT_TRUE (other.hasProperty (juce::String::fromUTF8 ("dV\xef\xbf\xbd\xef\xbf\xbdv_Output")));
    EXPECT_EQ (other[juce::String::fromUTF8 ("Kept\xf0\x9f\x8e\xb5")].toString(), juce::String::fromUTF8 ("\xf4\x8f\xbf\xbf"));

    juce::MemoryOutputStream again;
    other.writeToStream (again);
    EXPECT_TRUE (readTreeFromData (again.getData(), again.getDataSize()).isEquivalentTo (other));
}

TEST (PresetFormat, ReadsCompressedNumbersLikeTheFrameworkWithoutOverflow)
{
    // A string property whose byte count is each number the framework's writer can produce:
    // the text read, and whatever the rest of the stream then reads as, is the framework's.
    const auto withCount = [] (int count)
    {
        juce::MemoryOutputStream out;
        out.writeString ("T");
        out.writeCompressedInt (1);
        out.writeString ("Text");
        out.writeCompressedInt (count);
        out.write ("\x05" "abc\0" "\x01" "\x02", 7);
        return out.getMemoryBlock();
    };

    for (const auto count : { 0, 1, 2, 4, 5, 127, 128, 255, 256, 65536, 1 << 24, std::numeric_limits<int>::max(),
                              -1, -2, -256, -std::numeric_limits<int>::max() })
    {
        const auto block = withCount (count);
        juce::MemoryInputStream input (block, false);
        EXPECT_TRUE (readTreeFromData (block.getData(), block.getSize()).isEquivalentTo (juce::ValueTree::readFromStream (input)))
            << "count " << count;
    }

    // -2^31, which the framework's reader negates as an int (undefined; the sanitizer build of
    // the tests stops on it), reads as every other count below 1.
    const std::vector<juce::uint8> intMin   { 'T', 0, 0x01, 0x01, 'X', 0, 0x84, 0x00, 0x00, 0x00, 0x80, 0x05, 'a', 0x00 };
    const std::vector<juce::uint8> minusOne { 'T', 0, 0x01, 0x01, 'X', 0, 0x81, 0x01, 0x05, 'a', 0x00 };
    const auto readBytes = [] (const std::vector<juce::uint8>& bytes) { return readTreeFromData (bytes.data(), bytes.size()); };
    EXPECT_TRUE (readBytes (intMin).isEquivalentTo (readBytes (minusOne)));
    EXPECT_TRUE (readBytes (intMin).hasProperty ("X"));

    // Found by fuzzing: the same number as a value's byte count, deep in a damaged state.
    juce::MemoryOutputStream found;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (found, "bAABdXQAAQUHAVJ2X091dHB1dAAAAP9tAAAAAPz/AAAAAAAAAAAAAAAAhAAAAICAgICAgIBlgICAgICAgICAgIAAAAAAzc3Nzc3NzQAAAAAAT3RoZXIAAQVSdl9XAA=="));
    EXPECT_TRUE (readTreeFromData (found.getData(), found.getDataSize()).isValid());
}
