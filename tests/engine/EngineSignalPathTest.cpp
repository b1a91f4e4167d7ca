/*
 * Tests the engine's signal path at each oversampling factor: the 128-frame latency of dry and wet
 * paths, and the guarding of non-finite and out-of-range input. At factor one the wet output is
 * checked against a lone CoreChannel driven with the engine's gains. Further tests cover mono
 * handling, the rescaling of channel states when the drive falls, and bounded output under extreme
 * input. factorCases reaches each factor both by an override at 48 kHz and by the host rate alone,
 * and most tests loop over it.
 */
#include "CpuFeatures.h"
#include "DriveCurves.h"
#include "EngineFixtures.h"
#include "ProgramSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int latency = TransformerEngine::latencyFrames;

struct FactorCase
{
    double rate;
    int override;
    int factor;
};

// Every factor, reached both by the override at 48 kHz and by the rate alone.
const FactorCase factorCases[] = {
    { 48000.0, 1, 1 },  { 48000.0, 2, 2 },  { 48000.0, 4, 4 },  { 48000.0, 8, 8 },   { 48000.0, 16, 16 },
    { 768000.0, 0, 1 }, { 384000.0, 0, 2 }, { 192000.0, 0, 4 }, { 96000.0, 0, 8 },   { 44100.0, 0, 16 },
};

TEST(EngineLatency, AnImpulsePeaksExactly128FramesLaterAtEveryFactor)
{
    for (const auto& c : factorCases)
    {
        // Drive 0 with a single 0.05 impulse on frame 0, negated on the right. The largest left
        // output over four latencies must fall on frame 128.
        auto engine = makePreparedEngine(c.rate, 2, c.override, withDrive(0.0));
        ASSERT_EQ(engine->getOversamplingFactor(), c.factor);
        int peakFrame = -1;
        double peak = 0.0;
        for (int n = 0; n < 4 * latency; ++n)
        {
            double l = n == 0 ? 0.05 : 0.0;
            double r = n == 0 ? -0.05 : 0.0;
            engine->processSample(l, r);
            if (std::fabs(l) > peak)
            {
                peak = std::fabs(l);
                peakFrame = n;
            }
            EXPECT_NEAR(r, -l, 1e-9) << "the right channel mirrors the left (the core is only slightly asymmetric)";
        }
        EXPECT_EQ(peakFrame, latency) << "factor " << c.factor << " at " << c.rate;
        EXPECT_GT(peak, 0.02) << "factor " << c.factor;
    }
}

TEST(EngineLatency, MixZeroIsTheInputOf128FramesAgoValueForValue)
{
    for (const auto& c : factorCases)
    {
        // Mix 0 from the start (reset snaps the smoother), and bypass fully on: both give the dry path.
        for (bool bypass : { false, true })
        {
            // Without bypass the engine runs at mix 0 with drive 1.0 and core 2; with bypass it
            // runs at mix 1 with drive 0.9. Either way only the delayed dry may come out.
            auto engine = makePreparedEngine(c.rate, 2, c.override, withDrive(bypass ? 0.9 : 1.0, bypass ? 1.0 : 0.0, 2, bypass));
            ProgramSignal signal(c.rate);
            std::vector<double> inL;
            std::vector<double> inR;
            for (int n = 0; n < 3 * latency; ++n)
            {
                double l = 0.0;
                double r = 0.0;
                signal.next(l, r);
                inL.push_back(l);
                inR.push_back(r);
                engine->processSample(l, r);
                // The first 128 outputs are exact zeros from the empty delay. After that each
                // output equals the input from 128 frames earlier, bit for bit.
                ASSERT_EQ(l, n < latency ? 0.0 : inL[static_cast<size_t>(n - latency)]) << c.factor << " frame " << n;
                ASSERT_EQ(r, n < latency ? 0.0 : inR[static_cast<size_t>(n - latency)]) << c.factor << " frame " << n;
            }
        }
    }
}

TEST(EngineLatency, AtFactorOneTheWetPairIsTheWetStepOf128FramesAgo)
{
    // A lone channel run with the engine's gains reproduces the wet path; the engine delays it by 128 frames.
    const double drive = 0.85;
    for (int core : { 0, 2 })
    {
        // Override 1 runs the wet path at the host rate, so one frame is one wet step that a lone
        // channel can replay.
        auto engine = makePreparedEngine(48000.0, 2, 1, withDrive(drive, 1.0, core));
        // The engine's channels use the wide kernels exactly where the processor has them; so does the reference.
        CoreChannel left;
        CoreChannel right;
        for (CoreChannel* ch : { &left, &right })
        {
            // The reference needs the same constants, working rate and kernel choice as the
            // engine's channels to match in the last bit.
            ch->loadConstants(core);
            ch->setWorkingRate(48000.0);
            ch->setWideKernels(hasAvx2AndFma());
        }
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(engine->getChannel(c).usesWideKernels(), hasAvx2AndFma()) << "channel " << c;
        const double g = driveToInputGain(drive);
        const double m = driveToCoreDrive(drive);
        // k turns the compensation from dB to linear and divides out the input gain. For example,
        // 6 dB with g = 2 gives about 1.995 / 2 ≈ 0.998.
        const double k = std::pow(10.0, driveToCompensationDb(core, drive) / 20.0) / g;

        // At mix 1 the output is (wet - dry) + dry, the wet value up to the rounding of that sum.
        const auto mixed = [](double wet, double dry) { return (wet - dry) * 1.0 + dry; };
        ProgramSignal signal(48000.0);
        std::vector<double> wetL;
        std::vector<double> wetR;
        std::vector<double> dryL;
        std::vector<double> dryR;
        for (int n = 0; n < 8 * latency; ++n)
        {
            double l = 0.0;
            double r = 0.0;
            signal.next(l, r);
            dryL.push_back(l);
            dryR.push_back(r);
            // The engine clips with the block clipper of the running processor; so does the reference.
            double clippedL = l * g;
            double clippedR = r * g;
            left.softClipBlock(&clippedL, 1);
            right.softClipBlock(&clippedR, 1);
            // The wet value for this frame is stored, to be compared with the engine's output 128
            // frames later.
            wetL.push_back(left.processClipped(clippedL, m, k));
            wetR.push_back(right.processClipped(clippedR, m, k));
            engine->processSample(l, r);
            if (n < latency)
            {
                ASSERT_EQ(l, 0.0) << n;
                ASSERT_EQ(r, 0.0) << n;
                continue;
            }
            const auto i = static_cast<size_t>(n - latency);
            // After the latency, each output is the stored wet value mixed with the dry input of
            // the same earlier frame.
            ASSERT_EQ(l, mixed(wetL[i], dryL[i])) << n;
            ASSERT_EQ(r, mixed(wetR[i], dryR[i])) << n;
        }
    }
}

TEST(EngineInput, NonFiniteAndOutOfRangeSamplesAreGuarded)
{
    struct Case
    {
        double input;
        double guarded;
    };
    // Infinities and NaN become 0, and finite values clamp to ±32.
    const Case cases[] = {
        { std::numeric_limits<double>::infinity(), 0.0 },  { -std::numeric_limits<double>::infinity(), 0.0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.0 }, { 100.0, 32.0 }, { -100.0, -32.0 }, { 32.0, 32.0 },
        { 0.5, 0.5 },
    };
    for (const auto& c : cases)
    {
        // The dry path shows the guarded value 128 frames later; the wet path treats it as the guarded value.
        for (double mix : { 0.0, 1.0 })
        {
            auto guarded = makePreparedEngine(48000.0, 2, 0, withDrive(0.7, mix));
            auto raw = makePreparedEngine(48000.0, 2, 0, withDrive(0.7, mix));
            // On frame 5 the raw engine gets the bad sample and the reference gets its guarded
            // value. Every output must then match bit for bit, so only the guarded value reaches
            // either path.
            for (int n = 0; n < 2 * latency; ++n)
            {
                const double x = n == 5 ? c.input : 0.01 * std::sin(n * 0.05);
                const double y = n == 5 ? c.guarded : x;
                double rawL = x;
                double rawR = -x;
                double refL = y;
                double refR = -y;
                raw->processSample(rawL, rawR);
                guarded->processSample(refL, refR);
                ASSERT_TRUE(std::isfinite(rawL) && std::isfinite(rawR)) << c.input;
                ASSERT_EQ(rawL, refL) << c.input << " mix " << mix << " frame " << n;
                ASSERT_EQ(rawR, refR) << c.input << " mix " << mix << " frame " << n;
                // At mix 0 the guarded value itself appears on the left 128 frames later.
                if (mix == 0.0 && n == 5 + latency)
                    ASSERT_EQ(rawL, c.guarded);
            }
        }
    }
}

TEST(EngineMono, BothOutputsAreTheLeftChannelAndTheRightInputIsIgnored)
{
    for (const auto& c : factorCases)
    {
        if (c.override == 0 && c.factor != 16)
            continue; // the override cases cover every factor already; keep one rate-chosen case
        auto mono = makePreparedEngine(c.rate, 1, c.override, withDrive(0.9));
        auto stereo = makePreparedEngine(c.rate, 2, c.override, withDrive(0.9));
        ProgramSignal signal(c.rate);
        for (int n = 0; n < 3 * latency; ++n)
        {
            double l = 0.0;
            double r = 0.0;
            signal.next(l, r);
            double monoL = l;
            // A right input that mono must ignore. Reading it would break the match with the
            // stereo engine, which gets the left signal twice.
            double monoR = 7.0 * r + 1.0; // ignored
            double stereoL = l;
            double stereoR = l;
            mono->processSample(monoL, monoR);
            stereo->processSample(stereoL, stereoR);
            ASSERT_EQ(monoL, monoR) << n;
            // Stereo with the left input on both sides computes exactly what mono computes.
            ASSERT_EQ(monoL, stereoL) << c.factor << " frame " << n;
        }
        // Only channel 0 ran.
        EXPECT_NE(mono->getChannel(0).flux, 0.0);
        // Channel 1's flux and DC state stay at their cleared zeros.
        EXPECT_EQ(mono->getChannel(1).flux, 0.0);
        EXPECT_EQ(mono->getChannel(1).dcPreviousOutput, 0.0);
    }
}

TEST(EngineGainStaging, StatesShrinkWhenTheDriveFallsAndStayWhenItRises)
{
    // At factor 1 one frame is one wet step per channel: replay it on a copy of the channel to see
    // whether the states were rescaled in front of it.
    struct Case
    {
        double from;
        double to;
        bool rescaled;
    };
    // Falling drive (0.9 to 0.5, 1.0 to 0) must rescale the states; rising or unchanged drive must
    // not.
    const Case cases[] = { { 0.9, 0.5, true }, { 0.5, 0.9, false }, { 1.0, 0.0, true }, { 0.6, 0.6, false } };
    for (const auto& c : cases)
    {
        auto engine = makePreparedEngine(48000.0, 2, 1, withDrive(c.from));
        ProgramSignal signal(48000.0);
        double l = 0.0;
        double r = 0.0;
        runProgram(*engine, signal, 500);
        engine->setParameters(withDrive(c.to));
        int rescaledFrames = 0;
        for (int n = 0; n < 50; ++n)
        {
            signal.next(l, r);
            // A copy of channel 0 taken before the frame, replayed by hand below.
            CoreChannel expected = engine->getChannel(0);
            const double lastG = engine->getLastInputGain();
            const double lastM = engine->getLastCoreDrive();
            const double input = l;
            engine->processSample(l, r);

            const double g = engine->getLastInputGain();
            const double m = engine->getLastCoreDrive();
            ASSERT_EQ(g, driveToInputGain(engine->getSmoothedDrive()));
            ASSERT_EQ(m, driveToCoreDrive(engine->getSmoothedDrive()));
            if (c.rescaled)
            {
                // Flux and the previous input and current scale by the ratio of g·m now to g·m
                // before. The DC-blocker states scale by the ratio of g alone. Both ratios must be
                // below 1 while the drive falls.
                const double rGM = (m * g) / (lastG * lastM);
                const double rG = g / lastG;
                ASSERT_LT(rGM, 1.0);
                ASSERT_LT(rG, 1.0);
                expected.flux *= rGM;
                expected.previousInput *= rGM;
                expected.previousCurrent *= rGM;
                expected.dcPreviousInput *= rG;
                expected.dcPreviousOutput *= rG;
                ++rescaledFrames;
            }
            // k is recomputed from the smoothed drive for core 0, as the engine computes it.
            const double k = std::pow(10.0, driveToCompensationDb(0, engine->getSmoothedDrive()) / 20.0) / g;
            expected.processWet(input, g, m, k);
            ASSERT_EQ(engine->getChannel(0).flux, expected.flux) << c.from << " to " << c.to << " frame " << n;
            ASSERT_EQ(engine->getChannel(0).dcPreviousOutput, expected.dcPreviousOutput) << n;
        }
        EXPECT_EQ(rescaledFrames > 0, c.rescaled);
    }
}

TEST(EngineGainStaging, MonoRescalesBothChannels)
{
    // The right channel never runs in mono, yet the rescale is applied to both; with cleared states it stays 0.
    auto engine = makePreparedEngine(48000.0, 1, 0, withDrive(1.0));
    // 100 frames of 0.1 at full drive build up flux on channel 0.
    for (int n = 0; n < 100; ++n)
    {
        double l = 0.1;
        double r = 0.1;
        engine->processSample(l, r);
    }
    const double fluxBefore = engine->getChannel(0).flux;
    // Dropping the drive to 0 must shrink channel 0's flux in the very next frame.
    engine->setParameters(withDrive(0.0));
    double l = 0.0;
    double r = 0.0;
    engine->processSample(l, r);
    EXPECT_LT(std::fabs(engine->getChannel(0).flux), std::fabs(fluxBefore));
    EXPECT_EQ(engine->getChannel(1).flux, 0.0);
}

TEST(EngineOutput, StaysFiniteAndBoundedUnderExtremeInput)
{
    for (const auto& c : factorCases)
    {
        auto engine = makePreparedEngine(c.rate, 2, c.override, withDrive(1.0));
        for (int n = 0; n < 3 * latency; ++n)
        {
            // The left input switches between ±32, the clamp limit, in a 3-of-7 pattern. The right
            // input alternates NaN and 1e300, which the guard turns into 0 and 32. Output must
            // stay finite and below 10 in magnitude.
            double l = (n % 7 < 3) ? 32.0 : -32.0;
            double r = (n % 2) ? std::numeric_limits<double>::quiet_NaN() : 1e300;
            engine->processSample(l, r);
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << n;
            ASSERT_LT(std::fabs(l), 10.0) << n;
            ASSERT_LT(std::fabs(r), 10.0) << n;
        }
    }
}
} // namespace
