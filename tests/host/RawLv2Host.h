#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

/** An LV2 plug-in driven through its C entry points as a plain LV2 host drives one (Ardour
    does this through lilv), without the framework's hosting, which replaces the instance on
    every prepareToPlay and so never activates one twice.

    It offers the features the framework's plug-ins require (URID map, options with the block
    size, bounded block length) and connects every port: audio, the atom ports with an empty
    sequence, and the control ports, the parameters' among them. */
class RawLv2Host
{
public:
    /** How the host passes the block size option. */
    enum class BlockSizeOption
    {
        exact,          ///< an atom:Int of 4 bytes, as the LV2 headers define it
        asAudacity      ///< an atom:Int of 8 bytes (a size_t), as Audacity 3.2 passes it
    };

    RawLv2Host (const juce::File& bundle, double sampleRate, int maxBlockSize,
                BlockSizeOption blockSizeOption = BlockSizeOption::exact);
    ~RawLv2Host();

    /** Empty when the plug-in was instantiated, else what went wrong. */
    juce::String getError() const;

    void activate();
    void deactivate();

    /** Messages for the next run's control input, as a host sends them: a patch:Get for every
        property's value, or a patch:Set of a property (a parameter ID) to a value. */
    void requestValues();
    void setProperty (const juce::String& id, float value);

    /** Sets a parameter's control port (named by the parameter's ID, its symbol), as a host
        sets a port for the next run. The ports start at their defaults. */
    void setPort (const juce::String& id, float value);

    /** The patch:Set messages of the last run's control output: parameter ID and value. */
    std::map<juce::String, float> valuesSent() const;

    /** Runs one block of two channels, of at most the maximum block size: the output replaces
        the input. */
    void run (float* const* channels, int numSamples);

    /** Opens the plug-in's window inside an X window of the host's (its ui:parent), with
        access to the instance, as hosts embed an X11 UI; false if it cannot. The window closes
        with closeWindow or with the host, and the library is unloaded with the host, as lilv
        unloads it with a plug-in's last instance. */
    bool openWindow (unsigned long parentWindow);
    void closeWindow();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
