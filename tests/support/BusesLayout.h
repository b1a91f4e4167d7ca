#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A layout of one input bus and one output bus.
inline juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& input,
                                                     const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}
