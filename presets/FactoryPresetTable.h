#pragma once

#include "common/ParameterTable.h"

/** One factory preset: the resource it is compiled from, the name and subfolder it is
    installed under in the user preset folder, and its six values in parameter order. */
struct FactoryPresetInfo
{
    const char* resourceFileName;
    const char* installedName;
    const char* subfolder;
    std::array<float, numParameters> values;
};

constexpr int numFactoryPresets = 18;

/** In installation order. Every factory preset file stores the name "Another world"; the name
    a user sees is the installed file's name. The values are the exact floats stored, some of
    them one step below the decimal they stand for, as a parameter on the 0.01 grid holds it. */
constexpr std::array<FactoryPresetInfo, numFactoryPresets> factoryPresetTable { {
    { "Acoustic.rvp",        "Acoustic",        "Insert", { 0.6299999952316284f, 0.29999998211860657f, 0.4399999976158142f, 0.699999988079071f, 0.32999998331069946f, 0.5f } },
    { "Another world.rvp",   "Another world",   "Insert", { 0.0f, 1.0f, 0.07000000029802322f, 0.5f, 0.0f, 0.75f } },
    { "Artificial vibe.rvp", "Artificial vibe", "Insert", { 1.0f, 0.23999999463558197f, 0.429999977350235f, 0.14000000059604645f, 0.19999998807907104f, 0.5099999904632568f } },
    { "Async Ooze.rvp",      "Async Ooze",      "Insert", { 0.0f, 0.6299999952316284f, 0.0f, 1.0f, 1.0f, 0.5099999904632568f } },
    { "Away from me.rvp",    "Away from me",    "Insert", { 0.3400000035762787f, 0.6699999570846558f, 0.25f, 0.5f, 0.8899999856948853f, 0.5f } },
    { "Bathroom.rvp",        "Bathroom",        "Insert", { 0.0f, 0.5600000023841858f, 0.11999999731779099f, 0.6100000143051147f, 0.009999999776482582f, 0.5099999904632568f } },
    { "Crystal Angel.rvp",   "Crystal Angel",   "Insert", { 0.9599999785423279f, 0.3799999952316284f, 0.0f, 0.6100000143051147f, 0.5f, 0.5f } },
    { "Drums.rvp",           "Drums",           "Insert", { 0.4699999988079071f, 0.41999998688697815f, 1.0f, 0.0f, 0.10999999940395355f, 0.6200000047683716f } },
    { "Massive.rvp",         "Massive",         "Insert", { 0.6499999761581421f, 0.7899999618530273f, 0.3400000035762787f, 0.1899999976158142f, 0.17000000178813934f, 0.3999999761581421f } },
    { "Moonlight.rvp",       "Moonlight",       "Insert", { 0.25f, 0.75f, 0.14999999105930328f, 0.1899999976158142f, 0.17000000178813934f, 0.3700000047683716f } },
    { "Muffed.rvp",          "Muffled",         "Insert", { 0.07999999821186066f, 0.5999999642372131f, 0.8299999833106995f, 0.08999999612569809f, 0.11999999731779099f, 0.5f } },
    { "Big response.rvp",    "Big response",    "Send",   { 0.2800000011920929f, 1.0f, 0.14999999105930328f, 0.3199999928474426f, 0.32999998331069946f, 0.8299999833106995f } },
    { "Classic.rvp",         "Classic",         "Send",   { 0.7699999809265137f, 1.0f, 0.5099999904632568f, 0.47999998927116394f, 0.0f, 0.5f } },
    { "Deep cave.rvp",       "Deep cave",       "Send",   { 0.3799999952316284f, 1.0f, 0.5099999904632568f, 0.41999998688697815f, 0.41999998688697815f, 0.5f } },
    { "In your face.rvp",    "In your face",    "Send",   { 0.14999999105930328f, 1.0f, 0.4599999785423279f, 0.1899999976158142f, 0.4599999785423279f, 0.5f } },
    { "Outerspace.rvp",      "Outerspace",      "Send",   { 0.9199999570846558f, 1.0f, 0.5099999904632568f, 0.8199999928474426f, 0.41999998688697815f, 0.5f } },
    { "SmallRoom.rvp",       "SmallRoom",       "Send",   { 0.009999999776482582f, 1.0f, 0.07999999821186066f, 1.0f, 0.0f, 0.5f } },
    { "Viking.rvp",          "Viking",          "Send",   { 0.6599999666213989f, 1.0f, 0.9399999976158142f, 0.85999995470047f, 0.4399999976158142f, 0.5f } },
} };
