// The block loop: channel handling, parameter snapshot per block, bypass flag and the peak meters.

#include "Decibels.h"
#include "ProcessorTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Equals the 128 samples the shell tests expect from getLatencySamples(); the delay tests compare
// output frame i with input frame i - latency.
constexpr int latency = 128;

// One stereo processor prepared at 48 kHz with 512-frame blocks; a test that changes the layout or
// a parameter that prepareToPlay must pick up calls prepareToPlay again.
class BlockLoop : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    // A template so that one helper reaches both the float and the double processBlock overloads
    // with the fixture's processor and MIDI buffer.
    template <typename SampleType>
    void run (juce::AudioBuffer<SampleType>& buffer)
    {
        processor.processBlock (buffer, midi);
    }

    // A block of the given length with one value on every frame of both channels.
    void runConstant (int numSamples, float value)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);
        run (buffer);
    }

    QEVKESTAAudioProcessor processor;
    juce::MidiBuffer midi;
};

// A ramp that never repeats a value, so a delayed copy is easy to recognise.
std::vector<float> makeRamp (int numSamples)
{
    std::vector<float> ramp (static_cast<size_t> (numSamples));
    for (int i = 0; i < numSamples; ++i)
        ramp[static_cast<size_t> (i)] = 0.001f * static_cast<float> (i + 1);
    return ramp;
}
} // namespace

TEST_F (BlockLoop, BufferWithoutChannelsIsIgnored)
{
    // The first block runs bypassed, so the bypass flag and both meters hold known values to
    // compare against afterwards.
    setPlainValue (processor, "bypass", 1.0f);
    runConstant (256, 0.5f);
    const float inputLevel = processor.inputLevelDb.load();
    const float outputLevel = processor.outputLevelDb.load();

    // A real block would send these changes to the engine; the zero-channel buffer must drop them,
    // so drive stays at its 25% default (0.25) and bypass stays requested.
    setPlainValue (processor, "drive", 90.0f);
    setPlainValue (processor, "bypass", 0.0f);
    juce::AudioBuffer<float> empty (0, 64);
    run (empty);

    EXPECT_DOUBLE_EQ (processor.getEngine().getTargetDrive(), 0.25) << "no snapshot reached the engine";
    EXPECT_TRUE (processor.getEngine().getTargetBypass());
    EXPECT_EQ (processor.inputLevelDb.load(), inputLevel);
    EXPECT_EQ (processor.outputLevelDb.load(), outputLevel);
    EXPECT_TRUE (processor.bypassActive.load());
}

TEST_F (BlockLoop, ZeroSampleBlockSendsTheSnapshotAndRepublishesWithoutDecay)
{
    // Nonzero peaks come first, so that a decay step and a missing republication would both show.
    runConstant (256, 0.5f);
    const double inputPeak = processor.getInputPeak();
    const double outputPeak = processor.getOutputPeak();
    processor.inputLevelDb.store (0.0f); // overwritten by the next publication
    processor.outputLevelDb.store (0.0f);

    setPlainValue (processor, "drive", 70.0f);
    setPlainValue (processor, "bypass", 1.0f);
    // Two channels but no frames: the parameter snapshot still reaches the engine, yet with no
    // frame there is no decay step, so the peaks stay exactly equal.
    juce::AudioBuffer<float> noSamples (2, 0);
    run (noSamples);

    EXPECT_DOUBLE_EQ (processor.getEngine().getTargetDrive(), 0.7);
    EXPECT_TRUE (processor.bypassActive.load());
    EXPECT_EQ (processor.getInputPeak(), inputPeak);
    EXPECT_EQ (processor.getOutputPeak(), outputPeak);
    // The stored 0 dB has been replaced by the dB value of the unchanged peaks, so the levels are
    // published even for an empty block.
    EXPECT_EQ (processor.inputLevelDb.load(), linearToDecibels (inputPeak));
    EXPECT_EQ (processor.outputLevelDb.load(), linearToDecibels (outputPeak));
}

TEST_F (BlockLoop, MonoProcessesTheFirstChannelAndClearsTheSecond)
{
    const auto mono = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (mono, mono)));
    setPlainValue (processor, "mix", 0.0f); // output is the input delayed by the latency, value for value
    // Needed after setBusesLayout, so that the engine is prepared for one channel.
    processor.prepareToPlay (48000.0, 512);

    constexpr int length = 3 * latency;
    const auto ramp = makeRamp (length);
    juce::AudioBuffer<float> buffer (2, length);
    juce::FloatVectorOperations::copy (buffer.getWritePointer (0), ramp.data(), length);
    // The second channel is filled with 0.9, so clearing it shows as a magnitude of exactly 0.
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.9f, length);
    run (buffer);

    EXPECT_EQ (buffer.getMagnitude (1, 0, length), 0.0f);
    for (int i = 0; i < length; ++i)
    {
        // The first 128 frames are the delay's zeros; frame 128 holds ramp[0] = 0.001 and frame
        // 383 holds ramp[255] = 0.256.
        const float expected = i < latency ? 0.0f : ramp[static_cast<size_t> (i - latency)];
        ASSERT_EQ (buffer.getSample (0, i), expected) << "frame " << i;
    }
}

TEST_F (BlockLoop, ChannelsBeyondTheInputsComeBackSilent)
{
    constexpr int length = 2 * latency;
    // Four channels against the stereo layout: channels 2 and 3 have no input and must come back
    // cleared, while channels 0 and 1 carry signal once the 128-frame latency has passed.
    juce::AudioBuffer<float> buffer (4, length);
    for (int channel = 0; channel < 4; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.3f, length);
    run (buffer);

    EXPECT_EQ (buffer.getMagnitude (2, 0, length), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, length), 0.0f);
    EXPECT_GT (buffer.getMagnitude (0, latency, latency), 0.0f);
    EXPECT_GT (buffer.getMagnitude (1, latency, latency), 0.0f);
}

// One stereo frame and the input peak expected when each non-finite sample counts as zero; {
// -0.25, inf } peaks at 0.25 because infinity counts as 0.
struct NonFiniteFrameCase
{
    float left;
    float right;
    double expectedInputPeak;
};

TEST_F (BlockLoop, NonFiniteSamplesCountAsZeroForTheInputMeter)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const NonFiniteFrameCase cases[] = {
        { nan, 0.5f, 0.5 },
        { -0.25f, inf, 0.25 },
        { -inf, nan, 0.0 },
    };

    for (const auto& c : cases)
    {
        // reset zeroes the peaks, so each case measures only its own single frame, with no decay
        // step after it.
        processor.reset();
        juce::AudioBuffer<float> buffer (2, 1);
        buffer.setSample (0, 0, c.left);
        buffer.setSample (1, 0, c.right);
        run (buffer);

        EXPECT_EQ (processor.getInputPeak(), c.expectedInputPeak) << c.left << ", " << c.right;
        EXPECT_EQ (processor.inputLevelDb.load(), linearToDecibels (c.expectedInputPeak));
        // Only finiteness is checked, since with the latency the output still holds delayed
        // samples.
        EXPECT_TRUE (std::isfinite (buffer.getSample (0, 0)));
        EXPECT_TRUE (std::isfinite (buffer.getSample (1, 0)));
    }

    // The engine took the non-finite samples as silence: nothing but zeros comes out of the delay.
    juce::AudioBuffer<float> after (2, latency);
    after.clear();
    run (after);
    EXPECT_EQ (after.getMagnitude (0, latency), 0.0f);
}

template <typename SampleType>
void checkBypassFlagFollowsTheRequest (QEVKESTAAudioProcessor& processor)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<SampleType> buffer (2, 64); // shorter than the 5 ms crossfade
    buffer.clear();

    // Host-forced bypass: the flag and the engine target switch at once, while 64 frames only
    // start the crossfade (5 ms is 240 frames at 48 kHz), so the mix lies strictly between 0 and
    // 1.
    processor.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (processor.bypassActive.load());
    EXPECT_TRUE (processor.getEngine().getTargetBypass());
    EXPECT_GT (processor.getEngine().getBypassMix(), 0.0);
    EXPECT_LT (processor.getEngine().getBypassMix(), 1.0) << "the flag reports the request, not the fade";

    // A normal block with the bypass parameter off withdraws the forced request.
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.bypassActive.load());
    EXPECT_FALSE (processor.getEngine().getTargetBypass());

    // The parameter path must move the flag the same way the forced path does.
    setPlainValue (processor, "bypass", 1.0f);
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.bypassActive.load());
    setPlainValue (processor, "bypass", 0.0f);
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.bypassActive.load());
}

TEST_F (BlockLoop, BypassFlagFollowsTheRequestInBothPrecisions)
{
    checkBypassFlagFollowsTheRequest<float> (processor);
    // Restarts the processor, so the double run begins from the same prepared state as the float
    // run.
    processor.prepareToPlay (48000.0, 512);
    checkBypassFlagFollowsTheRequest<double> (processor);
}

TEST_F (BlockLoop, ForcedBypassCrossfadesToTheAlignedDrySignal)
{
    // Full drive makes the processed path differ from the dry ramp, so matching frames show the
    // crossfade ended fully on the dry signal.
    setPlainValue (processor, "drive", 100.0f);
    processor.prepareToPlay (48000.0, 512);
    constexpr int length = 2048; // well past the 5 ms crossfade
    const auto ramp = makeRamp (length);
    juce::AudioBuffer<double> buffer (2, length);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            buffer.setSample (channel, i, static_cast<double> (ramp[static_cast<size_t> (i)]));

    processor.processBlockBypassed (buffer, midi);

    ASSERT_EQ (processor.getEngine().getBypassMix(), 1.0);
    // Only the last 128 frames are compared: the dry ramp arrives delayed by the latency, so frame
    // 1920 must hold ramp[1792].
    for (int i = length - latency; i < length; ++i)
        ASSERT_EQ (buffer.getSample (0, i), static_cast<double> (ramp[static_cast<size_t> (i - latency)])) << i;
}

TEST_F (BlockLoop, SingleAndDoublePrecisionGiveTheSameResult)
{
    // Two processors with the same settings, one fed floats and one fed doubles holding the same
    // float values.
    QEVKESTAAudioProcessor other;
    for (auto* p : { &processor, &other })
    {
        setPlainValue (*p, "drive", 70.0f);
        setPlainValue (*p, "core", 1.0f);
        setPlainValue (*p, "mix", 80.0f);
        p->prepareToPlay (44100.0, 512);
    }

    constexpr int length = 480;
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> single (2, length);
        juce::AudioBuffer<double> twice (2, length);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
            {
                const auto t = static_cast<float> (block * length + i);
                // Each channel is offset by one radian, so the two channels carry different
                // signals.
                const float x = 0.9f * std::sin (0.031f * t + static_cast<float> (channel));
                single.setSample (channel, i, x);
                twice.setSample (channel, i, static_cast<double> (x));
            }

        processor.processBlock (single, midi);
        other.processBlock (twice, midi);

        // Worked tolerance: float epsilon is about 1.19e-7, so 1e-7 relative covers one final
        // rounding (at most about 6e-8 relative), and 1e-37 exceeds every denormal float, all of
        // which lie below 1.18e-38.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                // Equal but for the final rounding; the block runs with denormals flushed, so a
                // denormal float result may be flushed to zero.
                ASSERT_NEAR (single.getSample (channel, i), twice.getSample (channel, i),
                             1.0e-7 * std::abs (twice.getSample (channel, i)) + 1.0e-37)
                    << "block " << block << " channel " << channel << " frame " << i;
    }

    // Rules out both processors being silent, which would let the equality checks below pass with
    // nothing to compare.
    EXPECT_GT (processor.outputLevelDb.load(), -20.0f);
    // The published meter levels must match exactly, not only within the sample tolerance.
    EXPECT_EQ (processor.inputLevelDb.load(), other.inputLevelDb.load());
    EXPECT_EQ (processor.outputLevelDb.load(), other.outputLevelDb.load());
}

TEST_F (BlockLoop, OutputMeterMeasuresTheFrameAfterTheEngine)
{
    // Mix 0 makes the output the delayed dry input, so the output meter sees exactly the delayed
    // impulse.
    setPlainValue (processor, "mix", 0.0f);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, latency);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    run (buffer);
    EXPECT_EQ (processor.outputLevelDb.load(), -120.0f) << "the impulse is still inside the latency";
    // The input peak is 0.5 at frame 0 and then decays once for each of the 127 following frames,
    // giving 0.5 * decay^127 at the block end.
    EXPECT_NEAR (processor.inputLevelDb.load(), linearToDecibels (0.5 * std::pow (processor.getMeterDecay(), latency - 1)),
                 1e-4);

    buffer.clear();
    run (buffer);
    // In the second block the impulse leaves the delay at frame 0, so the output peak decays over
    // the same 127 frames.
    EXPECT_NEAR (processor.getOutputPeak(), 0.5 * std::pow (processor.getMeterDecay(), latency - 1), 1e-12);
}

TEST_F (BlockLoop, FullScaleInputReadsZeroDecibelsAtEveryBlockEnd)
{
    // A constant 1.0 keeps the peak at full scale up to the last frame, so the level is exactly 0
    // dB for any length, including a single frame.
    for (const int length : { 1, 17, 512, 4096 })
    {
        runConstant (length, 1.0f);
        EXPECT_EQ (processor.inputLevelDb.load(), 0.0f) << length;
    }
}

// The rate the processor is prepared at and the rate its meter release runs at; below 8000 Hz the
// meter uses 8000.
struct ReleaseCase
{
    double sampleRate;
    double meterRate; // the rate the release is counted at
};

// One full-scale frame, then silence: -8.69 dB per 0.6 s, and the floor from 8.289 s on.
TEST (ProcessorMeters, ReleaseFallsByTheFactorEEvery600MillisecondsToTheFloor)
{
    // The 4000 Hz case counts its release at the 8000 Hz floor of the meter rate.
    const ReleaseCase cases[] = { { 44100.0, 44100.0 }, { 48000.0, 48000.0 }, { 96000.0, 96000.0 }, { 4000.0, 8000.0 } };
    // The time at which a full-scale peak falls to 1e-6, the -120 dB floor: 0.6 * ln(1e6) ≈ 8.289
    // s, which is 397887 frames at 48 kHz.
    const double floorSeconds = 0.6 * std::log (1.0e6);
    // One fall by the factor e in decibels: 20 * log10(e) ≈ 8.686 dB.
    const double dbPerRelease = 20.0 * std::log10 (std::exp (1.0));

    for (const auto& c : cases)
    {
        QEVKESTAAudioProcessor processor;
        processor.prepareToPlay (c.sampleRate, 512);
        juce::MidiBuffer midi;
        long long elapsed = 0; // frames since the full-scale frame

        // Runs silent blocks of at most 4096 frames until the count since the impulse reaches the
        // target frame, then returns the input level published at that point.
        auto runSilenceUntil = [&] (long long frame)
        {
            while (elapsed < frame)
            {
                const int length = static_cast<int> (std::min<long long> (frame - elapsed, 4096));
                juce::AudioBuffer<float> buffer (2, length);
                buffer.clear();
                processor.processBlock (buffer, midi);
                elapsed += length;
            }
            return static_cast<double> (processor.inputLevelDb.load());
        };

        juce::AudioBuffer<float> impulse (2, 1);
        impulse.setSample (0, 0, 1.0f);
        // The right channel is -1, and the meter must still read exactly 0 dB afterwards.
        impulse.setSample (1, 0, -1.0f);
        processor.processBlock (impulse, midi);
        ASSERT_EQ (processor.inputLevelDb.load(), 0.0f);

        // 0.6 s in frames at the meter rate: 28800 at 48 kHz and 4800 for the 4000 Hz case.
        const auto release = static_cast<long long> (std::llround (0.6 * c.meterRate));
        EXPECT_NEAR (runSilenceUntil (release), -dbPerRelease, 1e-3) << c.sampleRate;
        EXPECT_NEAR (runSilenceUntil (2 * release), -2.0 * dbPerRelease, 1e-3) << c.sampleRate;

        const auto floorFrame = static_cast<long long> (std::ceil (floorSeconds * c.meterRate));
        // Ten frames before the floor the level is still above -120 dB, so the floor is not
        // reached early.
        EXPECT_GT (runSilenceUntil (floorFrame - 10), -120.0) << c.sampleRate;
        EXPECT_EQ (runSilenceUntil (floorFrame), -120.0) << c.sampleRate;
        // Past the floor the level stays at -120 dB.
        EXPECT_EQ (runSilenceUntil (floorFrame + 777), -120.0) << c.sampleRate;
    }
}
