/*
 * Measures reverb responses on one low-priority thread. request files each component's latest ask
 * in a map under the mutex and wakes the thread. run takes one request at a time, measures it with
 * the lock released, and posts the result to the message thread, which calls it only if the
 * component still exists.
 */
#include "editor/ResponseWorker.h"

ResponseWorker::ResponseWorker()
    : juce::Thread ("Keldorix reverb response")
{
    startThread (juce::Thread::Priority::low);
}

ResponseWorker::~ResponseWorker()
{
    signalThreadShouldExit();
    // Wakes a thread blocked in wait(-1) so that it sees the exit flag; a measurement in progress
    // gets up to ten seconds to finish.
    notify();
    stopThread (10000);
}

void ResponseWorker::request (juce::Component& client, const std::array<float, numParameters>& values, double sampleRate,
                              double windowSeconds, Result result)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // The key is the component, so this overwrites any request from it not yet taken.
        waiting[&client] = { &client, values, sampleRate, windowSeconds, std::move (result) };
    }

    notify();
}

void ResponseWorker::run()
{
    while (! threadShouldExit())
    {
        std::optional<Request> next;

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (! waiting.empty())
            {
                // The map gives the lowest component address first, not the oldest request.
                next = std::move (waiting.begin()->second);
                waiting.erase (waiting.begin());
            }
        }

        if (! next.has_value())
        {
            wait (-1);
            continue;
        }

        auto response = std::make_shared<ReverbResponse> (measureReverbResponse (next->values, next->sampleRate, next->windowSeconds));

        juce::MessageManager::callAsync ([client = next->client, result = next->result, response]
        {
            if (client != nullptr)
                result (*response);
        });
    }
}
