#pragma once

#include "processor/ReverbResponse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <mutex>

/** The one thread of the process that measures reverb responses for open windows, off the audio
    thread and off the message thread. Each window asks for the response at its settings; a new
    request from the same window replaces one not yet started (a drag asks many times), and the
    result is given to the window on the message thread, if it is still there. Windows hold it
    through a SharedResourcePointer: the first creates it, the last one to close ends it. */
class ResponseWorker : private juce::Thread
{
public:
    ResponseWorker();
    ~ResponseWorker() override;

    using Result = std::function<void (const ReverbResponse&)>;

    /** Asks for the response at these values and rate, for a component, which gets it through
        `result` on the message thread unless it has gone. */
    void request (juce::Component& client, const std::array<float, numParameters>& values, double sampleRate,
                  double windowSeconds, Result result);

private:
    struct Request
    {
        juce::Component::SafePointer<juce::Component> client;
        std::array<float, numParameters> values {};
        double sampleRate = 0.0, windowSeconds = 0.0;
        Result result;
    };

    void run() override;

    std::mutex lock;
    std::map<juce::Component*, Request> waiting;

    JUCE_DECLARE_NON_COPYABLE (ResponseWorker)
};
