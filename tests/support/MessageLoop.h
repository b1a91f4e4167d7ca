#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// One step of JUCE's message loop on Linux, declared in no header. runDispatchLoopUntil would need
// modal loops, which the plug-in's build does not allow.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Runs what JUCE has queued for the message thread (asynchronous updates, the results of pop-up
// menus, calls posted with callAsync, X events, and any timer that is due) until the queue is empty.
inline void dispatchPendingMessages()
{
    // Each step runs every queued message, including those that the step itself posts; the bound
    // only guards against a queue that never empties.
    for (int step = 0; step < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++step)
    {
    }
}

// Runs JUCE's messages until the condition holds; false when it still does not after the timeout.
// beforeEachRun, when given, runs before each round of messages.
inline bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000,
                              const std::function<void()>& beforeEachRun = {})
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (beforeEachRun)
            beforeEachRun();

        dispatchPendingMessages();
        juce::Thread::sleep (5);
    }

    return true;
}
