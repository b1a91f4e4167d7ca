#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "EngineParameters.h"
#include "RestoredValueResend.h"
#include "TransformerEngine.h"

#include <atomic>

// The object the plug-in wrappers host: owns the transformer engine and the parameter tree, runs the
// block loop, measures levels and publishes them for the editor, and reads and writes the saved state.
class QEVKESTAAudioProcessor : public juce::AudioProcessor
{
public:
    QEVKESTAAudioProcessor();
    ~QEVKESTAAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Read-only views of the audio thread's private state, for tests. Not for the editor: it reads
    // only the published atomics below.
    const TransformerEngine& getEngine() const noexcept { return engine; }
    double getMeterDecay() const noexcept { return meterDecay; }
    double getInputPeak() const noexcept { return inputPeak; }
    double getOutputPeak() const noexcept { return outputPeak; }

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<float> inputLevelDb { -120.0f };
    std::atomic<float> outputLevelDb { -120.0f };
    std::atomic<bool> bypassActive { false };

private:
    template <typename SampleType>
    void processBuffer (juce::AudioBuffer<SampleType>& buffer, bool forceBypass);

    EngineParameters readParameters (bool forceBypass) const;

    // Zeroes both held peaks and publishes silence, as after a fresh start.
    void restartMeters();

    // Tells the host the current values of the parameters whose bits are set (audio thread).
    void resendToHost (std::uint32_t parameterBits);

    TransformerEngine engine;
    std::atomic<float>* driveValue = nullptr;
    std::atomic<float>* coreValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;

public:
    std::atomic<int> currentProgram { 0 };

private:
    double meterDecay = 0.99996;
    double inputPeak = 0.0;
    double outputPeak = 0.0;
    RestoredValueResend restoredValueResend;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QEVKESTAAudioProcessor)
};
