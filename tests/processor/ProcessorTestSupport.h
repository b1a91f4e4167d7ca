#pragma once

#include "JuceTestEnvironment.h"
#include "QEVKESTAAudioProcessor.h"

inline void setPlainValue (QEVKESTAAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float getPlainValue (QEVKESTAAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

inline juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& input,
                                                     const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}
