#pragma once

#include <array>

/** One automatable parameter: its position, ID (also the property name in preset
    files and in the host state), the name hosts show, and its default. */
struct ParameterInfo
{
    int index;
    const char* id;
    const char* name;
    float defaultValue;
};

constexpr int numParameters = 6;

constexpr std::array<ParameterInfo, numParameters> parameterTable { {
    { 0, "Rv_RoomSize", "Room size", 0.7f },
    { 1, "Rv_DryWet",   "Dry/Wet",   0.3f },
    { 2, "Rv_Damping",  "Damping",   0.3f },
    { 3, "Rv_Width",    "Width",     0.8f },
    { 4, "Rv_Predelay", "Predelay",  0.3f },
    { 5, "Rv_Output",   "Output",    0.5f },
} };

/** Indices into the table, for code that addresses one parameter by meaning. */
namespace ParameterIndex
{
    enum
    {
        roomSize = 0,
        dryWet,
        damping,
        width,
        predelay,
        output
    };
}
