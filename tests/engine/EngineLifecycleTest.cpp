/*
 * Tests the engine's lifecycle: how prepare clamps rate and channel count and picks an
 * oversampling factor, and how setParameters clamps targets while leaving smoothed values alone.
 * It also checks that an unprepared engine outputs silence, and that reset snaps smoothed and
 * ramped values to their targets and clears channel state. Finally it checks that the drive and
 * mix smoothers glide with a 20 ms time constant and land exactly. Engines are built directly or
 * through makePreparedEngine and inspected through their getters.
 */
#include "DriveCurves.h"
#include "EngineFixtures.h"
#include "ProgramSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Non-finite values used to probe the clamping of rates and parameters.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(EnginePrepare, ClampsItsArgumentsAndPicksTheFactor)
{
    struct Case
    {
        double rate;
        int channels;
        int override;
        double expectedRate;
        int expectedChannels;
        int expectedFactor;
    };
    // A non-finite rate falls back to 48 kHz, and finite rates clamp to 8–768 kHz; channels clamp
    // to 1–2. With override 0 the factor is 16 below 88.2 kHz, 8 from 88.2, 4 from 176.4, 2 from
    // 352.8 and 1 from 705.6 kHz. A positive override rounds up to a power of two within 1–16 and
    // wins over the rate: 3 gives 4, 9 and 100 give 16. A negative override acts like 0.
    const Case cases[] = {
        { nan, 2, 0, 48000.0, 2, 16 },      { inf, 2, 0, 48000.0, 2, 16 },      { -inf, 2, 0, 48000.0, 2, 16 },
        { 7000.0, 2, 0, 8000.0, 2, 16 },    { 44100.0, 2, 0, 44100.0, 2, 16 },  { 48000.0, 1, 0, 48000.0, 1, 16 },
        { 88199.0, 2, 0, 88199.0, 2, 16 },  { 88200.0, 2, 0, 88200.0, 2, 8 },   { 96000.0, 2, 0, 96000.0, 2, 8 },
        { 176400.0, 2, 0, 176400.0, 2, 4 }, { 192000.0, 2, 0, 192000.0, 2, 4 }, { 352800.0, 2, 0, 352800.0, 2, 2 },
        { 384000.0, 2, 0, 384000.0, 2, 2 }, { 705600.0, 2, 0, 705600.0, 2, 1 }, { 768000.0, 2, 0, 768000.0, 2, 1 },
        { 1e6, 2, 0, 768000.0, 2, 1 },      { 48000.0, 0, 0, 48000.0, 1, 16 },  { 48000.0, 5, 0, 48000.0, 2, 16 },
        { 48000.0, -3, 0, 48000.0, 1, 16 }, { 48000.0, 2, 1, 48000.0, 2, 1 },   { 48000.0, 2, 3, 48000.0, 2, 4 },
        { 48000.0, 2, 9, 48000.0, 2, 16 },  { 48000.0, 2, 100, 48000.0, 2, 16 }, { 768000.0, 2, 16, 768000.0, 2, 16 },
        { 96000.0, 2, -4, 96000.0, 2, 8 },
    };
    for (const auto& c : cases)
    {
        const auto engine = makePreparedEngine(c.rate, c.channels, c.override);
        EXPECT_TRUE(engine->isPrepared());
        EXPECT_EQ(engine->getSampleRate(), c.expectedRate) << c.rate;
        EXPECT_EQ(engine->getNumChannels(), c.expectedChannels) << c.channels;
        EXPECT_EQ(engine->getOversamplingFactor(), c.expectedFactor) << c.rate << " override " << c.override;
        EXPECT_EQ(engine->getOversampler().getFactor(), c.expectedFactor);
        // Both channels, also in mono, run at the working rate.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(engine->getChannel(ch).samplePeriod, 1.0 / (c.expectedFactor * c.expectedRate)) << c.rate;
        // The ramp step crosses 0 to 1 in 5 ms of host frames: 1/240 per frame at 48 kHz.
        EXPECT_NEAR(engine->getRampStep(), 1.0 / (c.expectedRate * 0.005), 1e-15);
    }
}

TEST(EngineParameterTargets, AreClampedOnEntry)
{
    struct Case
    {
        EngineParameters in;
        double drive;
        int core;
        double mix;
    };
    // Braces fill drive, core, mix, bypass in that order. A non-finite drive falls back to 0.25
    // and a non-finite mix to 1.0. Finite drive and mix clamp to 0–1, and core clamps to 0–2.
    const Case cases[] = {
        { { 0.6, 1, 0.4, false }, 0.6, 1, 0.4 },  { { nan, 0, 1.0, false }, 0.25, 0, 1.0 },
        { { inf, 0, 1.0, false }, 0.25, 0, 1.0 }, { { -inf, 0, 1.0, false }, 0.25, 0, 1.0 },
        { { 1.5, 0, 1.0, false }, 1.0, 0, 1.0 },  { { -0.5, 0, 1.0, false }, 0.0, 0, 1.0 },
        { { 0.5, -3, 1.0, false }, 0.5, 0, 1.0 }, { { 0.5, 7, 1.0, false }, 0.5, 2, 1.0 },
        { { 0.5, 0, nan, false }, 0.5, 0, 1.0 },  { { 0.5, 0, inf, false }, 0.5, 0, 1.0 },
        { { 0.5, 0, -inf, false }, 0.5, 0, 1.0 }, { { 0.5, 0, 1.2, false }, 0.5, 0, 1.0 },
        { { 0.5, 0, -0.2, false }, 0.5, 0, 0.0 },
    };
    for (const auto& c : cases)
    {
        TransformerEngine engine;
        engine.setParameters(c.in);
        EXPECT_EQ(engine.getTargetDrive(), c.drive) << c.in.drive;
        EXPECT_EQ(engine.getTargetCore(), c.core) << c.in.core;
        EXPECT_EQ(engine.getTargetMix(), c.mix) << c.in.mix;
        EXPECT_FALSE(engine.getTargetBypass());
        // Only the targets move; the smoothed values follow in the frames.
        EXPECT_EQ(engine.getSmoothedDrive(), 0.25);
        EXPECT_EQ(engine.getSmoothedMix(), 1.0);
        EXPECT_EQ(engine.getActiveCore(), 0);
    }
    // Bypass is stored as given, with nothing to clamp.
    TransformerEngine engine;
    engine.setParameters(withDrive(0.25, 1.0, 0, true));
    EXPECT_TRUE(engine.getTargetBypass());
}

TEST(EngineLifecycle, IsSilentAndStillBeforePrepare)
{
    TransformerEngine engine;
    engine.setParameters(withDrive(0.9, 0.2, 2, true));
    // Before prepare, processSample writes zeros whatever the input, NaN included, and leaves the
    // smoothers at their defaults.
    for (double input : { 0.5, -1.0, 100.0, nan })
    {
        double left = input;
        double right = -input;
        engine.processSample(left, right);
        EXPECT_EQ(left, 0.0);
        EXPECT_EQ(right, 0.0);
    }
    EXPECT_FALSE(engine.isPrepared());
    EXPECT_EQ(engine.getSmoothedDrive(), 0.25);
    EXPECT_EQ(engine.getSmoothedMix(), 1.0);
    EXPECT_EQ(engine.getBypassMix(), 0.0);
    EXPECT_EQ(engine.getActiveCore(), 0);
    EXPECT_EQ(engine.getCoreFade(), 1.0);

    // Reset works before prepare and still leaves the engine unprepared and silent.
    engine.reset();
    EXPECT_FALSE(engine.isPrepared());
    // Reset snaps the smoothed drive and the active core to the targets set above, even without
    // prepare.
    EXPECT_EQ(engine.getSmoothedDrive(), 0.9);
    EXPECT_EQ(engine.getActiveCore(), 2);
    double left = 0.3;
    double right = 0.3;
    engine.processSample(left, right);
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(right, 0.0);
}

TEST(EngineLifecycle, ResetSnapsSmoothersRampsAndGainsToTheTargets)
{
    auto engine = makePreparedEngine(48000.0, 2, 0, withDrive(0.3));
    ProgramSignal signal(48000.0);
    double l = 0.0;
    double r = 0.0;
    // 300 frames settle the engine at drive 0.3 before the new targets arrive. The 50 frames after
    // that leave each glide and ramp partway.
    runProgram(*engine, signal, 300);
    engine->setParameters(withDrive(0.9, 0.35, 1, true));
    runProgram(*engine, signal, 50);
    // Mid-glide: nothing has arrived yet.
    ASSERT_GT(engine->getSmoothedDrive(), 0.3);
    ASSERT_LT(engine->getSmoothedDrive(), 0.9);
    ASSERT_LT(engine->getBypassMix(), 1.0);
    ASSERT_LT(engine->getCoreFade(), 1.0);
    ASSERT_EQ(engine->getActiveCore(), 0);

    engine->reset();
    EXPECT_EQ(engine->getSmoothedDrive(), 0.9);
    EXPECT_EQ(engine->getSmoothedMix(), 0.35);
    EXPECT_EQ(engine->getBypassMix(), 1.0);
    EXPECT_EQ(engine->getCoreFade(), 1.0);
    EXPECT_EQ(engine->getCoreHold(), 0);
    EXPECT_EQ(engine->getActiveCore(), 1);
    // Core 1 scales the base time constant by 1.15, so the channel constants follow the snapped
    // core.
    EXPECT_EQ(engine->getChannel(0).coreTimeConstant, 1.15 * 0.0003102714951793996);
    // The last gains are recomputed from the snapped drive 0.9, not left at their 0.3 values.
    EXPECT_EQ(engine->getLastInputGain(), driveToInputGain(0.9));
    EXPECT_EQ(engine->getLastCoreDrive(), driveToCoreDrive(0.9));
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(engine->getChannel(ch).flux, 0.0);
        EXPECT_EQ(engine->getChannel(ch).dcPreviousOutput, 0.0);
    }
    // The factor and rate stay.
    EXPECT_EQ(engine->getOversamplingFactor(), 16);
    EXPECT_EQ(engine->getSampleRate(), 48000.0);

    // Cleared delays, rings and states: from here the engine computes what a freshly prepared one does.
    auto fresh = makePreparedEngine(48000.0, 2, 0, withDrive(0.9, 0.35, 1, true));
    engine->setParameters(withDrive(0.6, 0.8, 1, false));
    fresh->setParameters(withDrive(0.6, 0.8, 1, false));
    ProgramSignal again(48000.0);
    // Four latencies of frames run the delays through filling and emptying; bit-identical output
    // shows no leftover state.
    for (int n = 0; n < 4 * TransformerEngine::latencyFrames; ++n)
    {
        again.next(l, r);
        double freshL = l;
        double freshR = r;
        engine->processSample(l, r);
        fresh->processSample(freshL, freshR);
        ASSERT_EQ(l, freshL) << n;
        ASSERT_EQ(r, freshR) << n;
    }
}

TEST(EngineLifecycle, SmoothersGlideWithATwentyMillisecondTimeConstantAndLandExactly)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto engine = makePreparedEngine(rate, 2, 0, withDrive(0.2, 0.0));
        engine->setParameters(withDrive(0.7, 1.0));
        // At 48 kHz one time constant is 960 frames; at 44.1 kHz it is 882.
        const int tauFrames = static_cast<int>(std::lround(rate * 0.02));
        double l = 0.0;
        double r = 0.0;
        for (int n = 0; n < tauFrames; ++n)
            engine->processSample(l, r);
        // After one time constant about 1/e of the distance is left.
        EXPECT_NEAR((0.7 - engine->getSmoothedDrive()) / 0.5, std::exp(-1.0), 1e-3) << rate;
        EXPECT_NEAR((1.0 - engine->getSmoothedMix()) / 1.0, std::exp(-1.0), 1e-3) << rate;
        // Sixty time constants shrink the remaining distance by e^-60, far below the spacing of
        // doubles near 0.7 and 1.0. The test then demands the exact targets.
        for (int n = 0; n < 60 * tauFrames; ++n)
            engine->processSample(l, r);
        EXPECT_EQ(engine->getSmoothedDrive(), 0.7) << rate;
        EXPECT_EQ(engine->getSmoothedMix(), 1.0) << rate;
    }
}
} // namespace
