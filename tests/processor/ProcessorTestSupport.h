#pragma once

#include "QEVKESTAAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager and timers, once for the whole test program (the parameter tree needs them).
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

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
