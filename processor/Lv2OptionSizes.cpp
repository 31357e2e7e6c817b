/*
 * Copies the host's option list with each numeric option's type set by its byte size, and builds a
 * feature list that points at that copy in place of the host's options feature; when no type
 * changes, both stay empty and the host's own features are handed on.
 */
#include "processor/Lv2OptionSizes.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace
{
    const void* findFeature (const LV2_Feature* const* features, const char* uri)
    {
        for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, uri) == 0)
                return (*feature)->data;

        return nullptr;
    }
}

Lv2OptionSizes::Lv2OptionSizes (const LV2_Feature* const* hostFeatures)
    : features (hostFeatures)
{
    const auto* map = static_cast<const LV2_URID_Map*> (findFeature (hostFeatures, LV2_URID__map));
    const auto* hostOptions = static_cast<const LV2_Options_Option*> (findFeature (hostFeatures, LV2_OPTIONS__options));

    // Without a URID map the types cannot be compared, and without options there is nothing to
    // relabel.
    if (map == nullptr || hostOptions == nullptr)
        return;

    const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
    const LV2_URID intType = urid (LV2_ATOM__Int), longType = urid (LV2_ATOM__Long),
                   floatType = urid (LV2_ATOM__Float), doubleType = urid (LV2_ATOM__Double);
    bool relabelled = false;

    // The host's list ends with an option whose key is 0 and whose value is null.
    for (auto* option = hostOptions; option->key != 0 || option->value != nullptr; ++option)
    {
        auto copy = *option;
        const auto isInteger = copy.type == intType || copy.type == longType;
        const auto isReal = copy.type == floatType || copy.type == doubleType;

        // For example an atom:Int of 8 bytes becomes an atom:Long; a size of 2 matches no row and
        // keeps its type.
        if (copy.size == 4 && isInteger)      copy.type = intType;
        else if (copy.size == 8 && isInteger) copy.type = longType;
        else if (copy.size == 4 && isReal)    copy.type = floatType;
        else if (copy.size == 8 && isReal)    copy.type = doubleType;

        relabelled = relabelled || copy.type != option->type;
        options.push_back (copy);
    }

    if (! relabelled)
    {
        options.clear();
        return;
    }

    // The empty option ends the copy as the host's list ended; it goes in before data() is taken,
    // because a later push_back could move the vector.
    options.push_back ({});
    optionsFeature = { LV2_OPTIONS__options, options.data() };

    // The host's order is kept and only the options feature is swapped.
    for (auto* const* feature = hostFeatures; *feature != nullptr; ++feature)
        featureList.push_back (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0 ? &optionsFeature : *feature);

    featureList.push_back (nullptr);
    features = featureList.data();
}
