/*
 * Records, in order, the parameter notifications an AudioProcessor sends its listeners, as
 * HostEvent values. Tests compare the recorded list with expected lists built from beginOf,
 * valueOf and endOf. operator<< lets gtest print events that do not match.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <vector>

// What the host sees of the parameters: gesture begins, values and gesture ends, in order.
struct HostEvent
{
    enum Kind { begin, value, end };

    Kind kind;
    int parameterIndex;
    float normalised = 0.0f; // for values only

    // The normalised value is compared, exactly, only for value events. Begin and end events match
    // on kind and index alone.
    bool operator== (const HostEvent& other) const
    {
        return kind == other.kind && parameterIndex == other.parameterIndex
            && (kind != value || normalised == other.normalised);
    }
};

inline std::ostream& operator<< (std::ostream& out, const HostEvent& event)
{
    switch (event.kind)
    {
        case HostEvent::begin: return out << "begin(" << event.parameterIndex << ")";
        case HostEvent::end: return out << "end(" << event.parameterIndex << ")";
        // Value events leave the switch and are printed with their normalised value below.
        case HostEvent::value: break;
    }

    return out << "value(" << event.parameterIndex << ", " << event.normalised << ")";
}

// Parameter indices as the processor registers them.
constexpr int driveIndex = 0;
constexpr int coreIndex = 1;
constexpr int mixIndex = 2;
constexpr int bypassIndex = 3;

inline HostEvent beginOf (int index) { return { HostEvent::begin, index }; }
inline HostEvent valueOf (int index, float normalised) { return { HostEvent::value, index, normalised }; }
inline HostEvent endOf (int index) { return { HostEvent::end, index }; }

// Records what the processor tells a host.
class RecordingListener : public juce::AudioProcessorListener
{
public:
    std::vector<HostEvent> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        events.push_back (valueOf (index, newValue));
    }
    // Only parameter traffic is recorded; general change notices are dropped.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back (beginOf (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back (endOf (index));
    }
};
