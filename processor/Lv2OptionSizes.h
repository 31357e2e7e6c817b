#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <vector>

/** A host's LV2 features, with every numeric option labelled with the type its size holds.

    Some hosts declare a number's type and size differently: Audacity 3.2 passes
    buf-size:maxBlockLength as an atom:Int of 8 bytes (its block size is a size_t). The
    framework's wrapper reads a number only when type and size agree, finds no block size and
    refuses to instantiate. Here an integer of 4 or 8 bytes becomes an atom:Int or atom:Long, a
    real of 4 or 8 bytes an atom:Float or atom:Double; the values stay where the host keeps
    them. A size that fits neither is left as it is, and so refused. Features without such an
    option are passed on unchanged. */
class Lv2OptionSizes
{
public:
    explicit Lv2OptionSizes (const LV2_Feature* const* hostFeatures);

    /** The features to hand on, valid while this object lives. */
    const LV2_Feature* const* getFeatures() const noexcept { return features; }

private:
    const LV2_Feature* const* features = nullptr;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature {};
    std::vector<const LV2_Feature*> featureList;
};
