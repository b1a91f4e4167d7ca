/*
 * Builds the processor: equal mono or stereo buses, a parameter tree of drive, core, mix and
 * bypass saved under stateType, and cached raw values the audio thread reads each block.
 * prepareToPlay and reset both hand the current parameters to the engine before it snaps to them,
 * then restart the meters; latency is reported from the engine's fixed delay.
 */
#include "QEVKESTAAudioProcessor.h"

#include "ParameterIDs.h"
#include "QEVKESTAAudioProcessorEditor.h"

#include <cmath>

namespace
{
constexpr double tailSeconds = 2.0;
constexpr double meterReleaseSeconds = 0.6; // a held peak falls by the factor e in this time
constexpr double slowestMeterRate = 8000.0;  // rates below (or not a number) release as at this rate
constexpr float silentLevelDb = -120.0f;
constexpr const char* stateType = "QEVKESTA_STATE"; // also the root tag of the saved state
} // namespace

QEVKESTAAudioProcessor::QEVKESTAAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier (stateType), createParameterLayout())
{
    // Raw atomic values: readParameters loads these on the audio thread without going through the
    // parameter objects.
    driveValue = parameters.getRawParameterValue (ParameterIDs::drive);
    coreValue = parameters.getRawParameterValue (ParameterIDs::core);
    mixValue = parameters.getRawParameterValue (ParameterIDs::mix);
    bypassValue = parameters.getRawParameterValue (ParameterIDs::bypass);

    setLatencySamples (TransformerEngine::latencyFrames);
}

QEVKESTAAudioProcessor::~QEVKESTAAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout QEVKESTAAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Percent parameters move in steps of 0.01 on a linear range.
    const auto addPercentParameter = [&layout] (const char* id, const char* name, float minimum, float maximum,
                                                float defaultValue, const char* label)
    {
        constexpr float interval = 0.01f;
        constexpr float linearSkew = 1.0f;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, ParameterIDs::versionHint },
            name,
            juce::NormalisableRange<float> (minimum, maximum, interval, linearSkew, false),
            defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (label)));
    };

    addPercentParameter (ParameterIDs::drive, "Kesta", 0.0f, 100.0f, 25.0f, "%");
    // Choice index 0 to 2, the same range the engine clamps core to.
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { ParameterIDs::core, ParameterIDs::versionHint },
        "Core",
        juce::StringArray { "Nickel", "Alloy", "Steel" },
        0,
        juce::AudioParameterChoiceAttributes()));
    addPercentParameter (ParameterIDs::mix, "Mix", 0.0f, 100.0f, 100.0f, "%");
    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { ParameterIDs::bypass, ParameterIDs::versionHint },
        "Bypass",
        false,
        juce::AudioParameterBoolAttributes()));

    return layout;
}

const juce::String QEVKESTAAudioProcessor::getName() const
{
    return "QEV-KESTA";
}

void QEVKESTAAudioProcessor::prepareToPlay (double sampleRate, int /*maximumExpectedSamplesPerBlock*/)
{
    // Targets first: prepare ends in an engine reset that snaps smoothed drive, mix, bypass and
    // core to them, so playback starts at the current values with no glide.
    engine.setParameters (readParameters (false));
    // Override 0 lets the engine pick oversampling from the rate.
    engine.prepare (sampleRate, getTotalNumInputChannels(), 0);

    // std::max would keep a NaN rate; this comparison turns it into the slowest rate.
    const double meterRate = sampleRate > slowestMeterRate ? sampleRate : slowestMeterRate;
    // Per-sample peak decay: at 48000 Hz, exp(−1/28800) ≈ 0.999965, so a held peak falls by e in
    // 0.6 s.
    meterDecay = std::exp (-1.0 / (meterRate * meterReleaseSeconds));

    restartMeters();

    // The same fixed latency at every rate and oversampling factor.
    setLatencySamples (TransformerEngine::latencyFrames);
}

void QEVKESTAAudioProcessor::releaseResources() {}

void QEVKESTAAudioProcessor::restartMeters()
{
    inputPeak = 0.0;
    outputPeak = 0.0;
    // -120 dB matches the floor that linearToDecibels gives.
    inputLevelDb.store (silentLevelDb);
    outputLevelDb.store (silentLevelDb);
}

void QEVKESTAAudioProcessor::reset()
{
    // As in prepareToPlay: the reset then starts from the current values.
    engine.setParameters (readParameters (false));
    engine.reset();

    restartMeters();
}

bool QEVKESTAAudioProcessor::supportsDoublePrecisionProcessing() const
{
    // processBuffer runs the engine in double precision either way, so 64-bit buffers lose
    // nothing.
    return true;
}

double QEVKESTAAudioProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}

bool QEVKESTAAudioProcessor::acceptsMidi() const
{
    return false;
}

bool QEVKESTAAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorParameter* QEVKESTAAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (ParameterIDs::bypass);
}

juce::AudioProcessorEditor* QEVKESTAAudioProcessor::createEditor()
{
    return new QEVKESTAAudioProcessorEditor (*this);
}

bool QEVKESTAAudioProcessor::hasEditor() const
{
    return true;
}

bool QEVKESTAAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // Only equal layouts, mono or stereo: the engine has one or two channels.
    if (input != output)
        return false;

    if (input == juce::AudioChannelSet::mono())
        return true;

    return input == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QEVKESTAAudioProcessor();
}
