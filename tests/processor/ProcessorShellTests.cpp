// The processor as a host first meets it: fixed answers, buses, parameters, preparation and reset.

#include "ProcessorTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// The NaN sample rate feeds the decay cases; the float NaN and infinity are raw parameter values
// in the snapshot cases.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr float notANumberF = std::numeric_limits<float>::quiet_NaN();
constexpr float infinityF = std::numeric_limits<float>::infinity();

// The parameter classes make getDefaultValue private; the base class has it public.
float defaultOf (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getDefaultValue();
}

// Fills the buffer with a sine of the given amplitude and runs one block.
void runSineBlock (QEVKESTAAudioProcessor& processor, int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * std::sin (0.05f * static_cast<float> (i)));

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace

TEST (ProcessorShell, FreshProcessorGivesItsFixedAnswers)
{
    QEVKESTAAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "QEV-KESTA");
    EXPECT_EQ (processor.getLatencySamples(), 128);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.hasEditor());

    // Before any preparation both meters sit at the -120 dB floor and the decay holds 0.99996.
    EXPECT_EQ (processor.inputLevelDb.load(), -120.0f);
    EXPECT_EQ (processor.outputLevelDb.load(), -120.0f);
    EXPECT_FALSE (processor.bypassActive.load());
    EXPECT_EQ (processor.currentProgram.load(), 0);
    EXPECT_EQ (processor.getMeterDecay(), 0.99996);
    EXPECT_EQ (processor.getInputPeak(), 0.0);
    EXPECT_EQ (processor.getOutputPeak(), 0.0);
    // The engine is unprepared until prepareToPlay.
    EXPECT_FALSE (processor.getEngine().isPrepared());
}

TEST (ProcessorShell, HasOneStereoInputAndOneStereoOutputBus)
{
    QEVKESTAAudioProcessor processor;

    // ASSERT rather than EXPECT, because the getBus results below are dereferenced.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    const auto* input = processor.getBus (true, 0);
    const auto* output = processor.getBus (false, 0);
    EXPECT_EQ (input->getName(), "Input");
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (input->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (input->isEnabled());
    EXPECT_TRUE (output->isEnabled());

    // The bus count is fixed: a host can neither add nor remove buses.
    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canAddBus (false));
    EXPECT_FALSE (processor.canRemoveBus (true));
    EXPECT_FALSE (processor.canRemoveBus (false));
}

struct LayoutCase
{
    const char* description;
    juce::AudioProcessor::BusesLayout layout;
    bool accepted;
};

TEST (ProcessorShell, AcceptsOnlyMonoToMonoAndStereoToStereo)
{
    using Set = juce::AudioChannelSet;
    // A layout with an output bus but no input bus, which must be refused.
    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (Set::stereo());

    // Only matching mono or stereo pairs pass; two discrete channels are refused although they
    // have as many channels as stereo.
    const LayoutCase cases[] = {
        { "mono to mono", makeLayout (Set::mono(), Set::mono()), true },
        { "stereo to stereo", makeLayout (Set::stereo(), Set::stereo()), true },
        { "mono to stereo", makeLayout (Set::mono(), Set::stereo()), false },
        { "stereo to mono", makeLayout (Set::stereo(), Set::mono()), false },
        { "disabled to disabled", makeLayout (Set::disabled(), Set::disabled()), false },
        { "no input bus", outputOnly, false },
        { "two discrete channels", makeLayout (Set::discreteChannels (2), Set::discreteChannels (2)), false },
        { "5.1 to 5.1", makeLayout (Set::create5point1(), Set::create5point1()), false },
    };

    QEVKESTAAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.accepted) << c.description;
}

TEST (ProcessorShell, RefusedLayoutLeavesStereoInForce)
{
    QEVKESTAAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    // The refused mono-to-stereo request must leave the stereo layout, two channels each way, in
    // force.
    EXPECT_FALSE (processor.setBusesLayout (makeLayout (Set::mono(), Set::stereo())));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorShell, EngineIsPreparedForTheInputChannelCount)
{
    using Set = juce::AudioChannelSet;
    // Each layout paired with the channel count the engine must be prepared for.
    const std::pair<Set, int> cases[] = { { Set::mono(), 1 }, { Set::stereo(), 2 } };

    for (const auto& [set, channels] : cases)
    {
        QEVKESTAAudioProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (makeLayout (set, set)));
        processor.prepareToPlay (48000.0, 256);
        EXPECT_TRUE (processor.getEngine().isPrepared());
        EXPECT_EQ (processor.getEngine().getNumChannels(), channels);
        EXPECT_EQ (processor.getEngine().getSampleRate(), 48000.0);
    }
}

struct FloatParameterCase
{
    int index;
    const char* id;
    const char* name;
    float defaultPlain;
};

TEST (ProcessorParameters, LayoutListsDriveCoreMixBypassInOrder)
{
    QEVKESTAAudioProcessor processor;
    const auto& all = processor.getParameters();
    // Exactly four parameters in the order drive, core, mix, bypass; the indices used below depend
    // on that order.
    ASSERT_EQ (all.size(), 4);

    const FloatParameterCase floats[] = { { 0, "drive", "Kesta", 25.0f }, { 2, "mix", "Mix", 100.0f } };
    for (const auto& c : floats)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (all[c.index]);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_EQ (parameter->paramID, c.id);
        EXPECT_EQ (parameter->getName (100), c.name);
        EXPECT_EQ (parameter->getLabel(), "%");
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.end, 100.0f);
        // Steps of 0.01 on a linear 0 to 100 range.
        EXPECT_EQ (parameter->range.interval, 0.01f);
        EXPECT_EQ (parameter->range.skew, 1.0f);
        EXPECT_FALSE (parameter->range.symmetricSkew);
        EXPECT_EQ (parameter->get(), c.defaultPlain);
        // On the linear 0 to 100 range the normalised default is plain / 100: 25 gives 0.25 and
        // 100 gives 1.0.
        EXPECT_FLOAT_EQ (defaultOf (*parameter), c.defaultPlain / 100.0f);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }

    auto* core = dynamic_cast<juce::AudioParameterChoice*> (all[1]);
    ASSERT_NE (core, nullptr);
    EXPECT_EQ (core->paramID, "core");
    EXPECT_EQ (core->getName (100), "Core");
    EXPECT_EQ (core->getVersionHint(), 1);
    EXPECT_EQ (core->choices, juce::StringArray ({ "Nickel", "Alloy", "Steel" }));
    // Index 0 is Nickel, so the normalised default of core is 0.
    EXPECT_EQ (core->getIndex(), 0);
    EXPECT_EQ (defaultOf (*core), 0.0f);
    EXPECT_EQ (core->getLabel(), "");

    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (all[3]);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->paramID, "bypass");
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getVersionHint(), 1);
    EXPECT_FALSE (bypass->get());
    EXPECT_EQ (defaultOf (*bypass), 0.0f);
    EXPECT_EQ (bypass->getLabel(), "");
}

TEST (ProcessorParameters, BypassParameterIsTheTreesBypassOnEveryCall)
{
    QEVKESTAAudioProcessor processor;
    auto* expected = processor.parameters.getParameter ("bypass");

    // Comparing two calls with the tree's pointer shows getBypassParameter returns that same
    // object each time.
    ASSERT_NE (expected, nullptr);
    EXPECT_EQ (processor.getBypassParameter(), expected);
    EXPECT_EQ (processor.getBypassParameter(), expected);
}

struct SnapshotCase
{
    const char* description;
    float rawCore;
    float rawBypass;
    int expectedCore;
    bool expectedBypass;
};

// The snapshot reads the raw values as they are, whatever wrote them; prepareToPlay hands it to the engine.
TEST (ProcessorParameters, SnapshotTruncatesCoreAndTreatsHalfAsBypassOff)
{
    // The raw values are stored straight into the tree's atomics, so out-of-range and non-finite
    // values reach the snapshot: 2.7 gives 2, -0.5 and NaN give 0, 9 gives 2, infinity gives 0,
    // and bypass is on only above 0.5.
    const SnapshotCase cases[] = {
        { "core 2.7 truncates to Steel", 2.7f, 0.0f, 2, false },
        { "core 1.9 truncates to Alloy", 1.9f, 0.0f, 1, false },
        { "core -0.5 clamps to Nickel", -0.5f, 0.0f, 0, false },
        { "core 9 clamps to Steel", 9.0f, 0.0f, 2, false },
        { "core NaN is Nickel", notANumberF, 0.0f, 0, false },
        { "core infinity is Nickel", infinityF, 0.0f, 0, false },
        { "bypass exactly 0.5 is off", 1.0f, 0.5f, 1, false },
        { "bypass just above 0.5 is on", 1.0f, 0.5001f, 1, true },
        { "bypass NaN is off", 1.0f, notANumberF, 1, false },
    };

    for (const auto& c : cases)
    {
        QEVKESTAAudioProcessor processor;
        processor.parameters.getRawParameterValue ("core")->store (c.rawCore);
        processor.parameters.getRawParameterValue ("bypass")->store (c.rawBypass);
        processor.prepareToPlay (48000.0, 64);

        EXPECT_EQ (processor.getEngine().getTargetCore(), c.expectedCore) << c.description;
        EXPECT_EQ (processor.getEngine().getTargetBypass(), c.expectedBypass) << c.description;
    }
}

TEST (ProcessorParameters, SnapshotScalesPercentToUnit)
{
    QEVKESTAAudioProcessor processor;
    // 37.5% and 62.5% divide by 100 to 0.375 and 0.625, both exact in binary, so DOUBLE_EQ holds.
    setPlainValue (processor, "drive", 37.5f);
    setPlainValue (processor, "mix", 62.5f);
    processor.prepareToPlay (48000.0, 64);

    EXPECT_DOUBLE_EQ (processor.getEngine().getTargetDrive(), 0.375);
    EXPECT_DOUBLE_EQ (processor.getEngine().getTargetMix(), 0.625);
}

struct DecayCase
{
    double sampleRate;
    double expected;
};

TEST (ProcessorMeters, DecayFollowsTheSampleRateWithAFloorAt8000Hz)
{
    // Each expected decay is exp(-1 / (0.6 * rate)): at 48000 Hz exp(-1/28800) ≈ 0.99996528; 8000,
    // 4000 and NaN all use 8000 Hz, giving exp(-1/4800) ≈ 0.99979169.
    const DecayCase cases[] = {
        { 44100.0, 0.9999622078 }, { 48000.0, 0.9999652784 }, { 96000.0, 0.9999826390 },
        { 8000.0, 0.9997916884 },  { 4000.0, 0.9997916884 },  { notANumber, 0.9997916884 },
    };

    for (const auto& c : cases)
    {
        QEVKESTAAudioProcessor processor;
        processor.prepareToPlay (c.sampleRate, 512);
        EXPECT_NEAR (processor.getMeterDecay(), c.expected, 1e-10) << c.sampleRate;
        // A held peak falls to 1/e in 0.6 s at the rate the meter uses.
        const double meterRate = std::isnan (c.sampleRate) ? 8000.0 : std::max (c.sampleRate, 8000.0);
        // Raising the decay to the number of frames in 0.6 s must land on 1/e ≈ 0.3679.
        EXPECT_NEAR (std::pow (processor.getMeterDecay(), 0.6 * meterRate), std::exp (-1.0), 1e-9) << c.sampleRate;
    }
}

TEST (ProcessorLifecycle, PrepareAndResetRestartTheMetersButKeepTheBypassFlag)
{
    // Both restart paths go through the same checks.
    enum class Restart { prepare, reset };

    for (const auto restart : { Restart::prepare, Restart::reset })
    {
        QEVKESTAAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // Bypass is set before the block, so the flag is on when the restart happens.
        setPlainValue (processor, "bypass", 1.0f);
        runSineBlock (processor, 512, 0.8f);
        // A 0.8 sine reads about -1.9 dB, well above -3 dB, so the later fall to -120 dB is
        // visible.
        ASSERT_GT (processor.inputLevelDb.load(), -3.0f);
        ASSERT_TRUE (processor.bypassActive.load());

        const double decayBefore = processor.getMeterDecay();
        if (restart == Restart::prepare)
            processor.prepareToPlay (48000.0, 512);
        else
            processor.reset();

        EXPECT_EQ (processor.inputLevelDb.load(), -120.0f);
        EXPECT_EQ (processor.outputLevelDb.load(), -120.0f);
        EXPECT_EQ (processor.getInputPeak(), 0.0);
        EXPECT_EQ (processor.getOutputPeak(), 0.0);
        // The restart clears only the meters; the bypass flag, the decay and the reported latency
        // stay as they were.
        EXPECT_TRUE (processor.bypassActive.load());
        EXPECT_EQ (processor.getMeterDecay(), decayBefore);
        EXPECT_EQ (processor.getLatencySamples(), 128);
    }
}

TEST (ProcessorLifecycle, EngineStartsAtTheCurrentParametersWithoutRamps)
{
    QEVKESTAAudioProcessor processor;
    setPlainValue (processor, "drive", 80.0f);
    setPlainValue (processor, "mix", 40.0f);
    setPlainValue (processor, "core", 2.0f);
    // prepareToPlay starts the smoothed values at the targets, so no ramp runs from the defaults.
    processor.prepareToPlay (48000.0, 512);

    const auto& engine = processor.getEngine();
    EXPECT_DOUBLE_EQ (engine.getSmoothedDrive(), 0.8);
    EXPECT_DOUBLE_EQ (engine.getSmoothedMix(), 0.4);
    EXPECT_EQ (engine.getActiveCore(), 2);

    // A later change goes through the smoother in blocks, and reset snaps to it.
    setPlainValue (processor, "drive", 30.0f);
    setPlainValue (processor, "bypass", 1.0f);
    // reset with no block in between jumps the smoothed drive to 0.3 and completes the bypass
    // crossfade at once.
    processor.reset();
    EXPECT_DOUBLE_EQ (engine.getSmoothedDrive(), 0.3);
    EXPECT_EQ (engine.getBypassMix(), 1.0);
}

TEST (ProcessorLifecycle, BlockSizeDoesNotChangeThePreparedState)
{
    QEVKESTAAudioProcessor small;
    QEVKESTAAudioProcessor large;
    // Block sizes of 1 and 8192 frames; none of the prepared values compared below may depend on
    // the block size.
    small.prepareToPlay (44100.0, 1);
    large.prepareToPlay (44100.0, 8192);

    EXPECT_EQ (small.getMeterDecay(), large.getMeterDecay());
    EXPECT_EQ (small.getEngine().getOversamplingFactor(), large.getEngine().getOversamplingFactor());
    EXPECT_EQ (small.getEngine().getSampleRate(), large.getEngine().getSampleRate());
    EXPECT_EQ (small.getLatencySamples(), large.getLatencySamples());
}

TEST (ProcessorLifecycle, ReleaseResourcesLeavesTheProcessorPrepared)
{
    QEVKESTAAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // After releaseResources the engine stays prepared, so the next block still meters output
    // above the floor.
    processor.releaseResources();

    runSineBlock (processor, 256, 0.5f);
    EXPECT_TRUE (processor.getEngine().isPrepared());
    EXPECT_GT (processor.outputLevelDb.load(), -120.0f);
}

TEST (ProcessorLifecycle, UnpreparedProcessorFromTheFactoryIsSilent)
{
    // The factory function the plug-in wrapper calls, checked to yield this processor type.
    auto processor = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
    ASSERT_NE (dynamic_cast<QEVKESTAAudioProcessor*> (processor.get()), nullptr);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // A full-scale impulse in frame 0 of an unprepared processor must give an all-zero output
    // channel.
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}
