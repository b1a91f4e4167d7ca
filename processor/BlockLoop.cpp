// The processor's work on the audio thread: one routine for 32-bit and 64-bit buffers that feeds the
// engine frame by frame, measures the peaks before and after it and publishes the levels.

#include "QEVKESTAAudioProcessor.h"

#include "Decibels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double percentToUnit = 0.01;
constexpr float highestCoreIndex = 2.0f;
constexpr float bypassThreshold = 0.5f;

double magnitudeOrZero (double sample) noexcept
{
    return std::isfinite (sample) ? std::abs (sample) : 0.0;
}
} // namespace

EngineParameters QEVKESTAAudioProcessor::readParameters (bool forceBypass) const
{
    EngineParameters params;
    params.drive = static_cast<double> (driveValue->load()) * percentToUnit;

    const float rawCore = coreValue->load();
    params.core = std::isfinite (rawCore) ? static_cast<int> (juce::jlimit (0.0f, highestCoreIndex, rawCore)) : 0;

    params.mix = static_cast<double> (mixValue->load()) * percentToUnit;
    params.bypass = forceBypass || bypassValue->load() > bypassThreshold;
    return params;
}

// The audio thread's one call into JUCE's parameter notifications, which take the listener locks
// of the parameter and the processor: only in the block after a program followed by a restore that
// changed values (RestoredValueResend.h). That block is the one call certain to come after the
// restore and before the VST3 wrapper hands its cache of values to the host, so what is sent here
// replaces the program's values there. Only the notification: the values themselves stay as they are.
void QEVKESTAAudioProcessor::resendToHost (std::uint32_t parameterBits)
{
    const auto& all = getParameters();

    for (int index = 0; index < all.size(); ++index)
        if ((parameterBits & (1u << index)) != 0)
            all[index]->sendValueChangedMessageToListeners (all[index]->getValue());
}

template <typename SampleType>
void QEVKESTAAudioProcessor::processBuffer (juce::AudioBuffer<SampleType>& buffer, bool forceBypass)
{
    const juce::ScopedNoDenormals noDenormals;

    if (const auto toResend = restoredValueResend.takeForBlock(); toResend != 0)
        resendToHost (toResend);

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const int numIn = std::min (getTotalNumInputChannels(), numChannels);

    for (int channel = numIn; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numIn < 1)
        return;

    const EngineParameters params = readParameters (forceBypass);
    engine.setParameters (params);

    SampleType* left = buffer.getWritePointer (0);
    SampleType* right = numIn > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        double l = static_cast<double> (left[i]);
        double r = right != nullptr ? static_cast<double> (right[i]) : l;

        const double inputCandidate = std::max (magnitudeOrZero (r), magnitudeOrZero (l));

        engine.processSample (l, r);

        left[i] = static_cast<SampleType> (l);
        if (right != nullptr)
            right[i] = static_cast<SampleType> (r);

        inputPeak = std::max (inputCandidate, meterDecay * inputPeak);
        outputPeak = std::max (std::max (std::abs (l), std::abs (r)), meterDecay * outputPeak);
    }

    inputLevelDb.store (linearToDecibels (inputPeak), std::memory_order_relaxed);
    outputLevelDb.store (linearToDecibels (outputPeak), std::memory_order_relaxed);
    bypassActive.store (params.bypass, std::memory_order_relaxed);
}

void QEVKESTAAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processBuffer (buffer, false);
}

void QEVKESTAAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBuffer (buffer, false);
}

void QEVKESTAAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processBuffer (buffer, true);
}

void QEVKESTAAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBuffer (buffer, true);
}
