/*
 * Checks the engine's 5 ms ramps at 48 and 44.1 kHz: the bypass crossfade both ways, and the core
 * change. A core change fades the wet path out, switches core and constants, holds silent for the
 * latency plus 5 ms, then fades back in. Further tests cover a change of target mid-fade or
 * mid-hold, and the exact delayed dry output during the hold. The last test checks that afterwards
 * a switched engine matches one prepared with the new core.
 */
#include "EngineFixtures.h"
#include "ProgramSignal.h"

#include <gtest/gtest.h>

namespace
{
struct RampCase
{
    double rate;
    int rampFrames; // 5 ms, rounded up
    int holdFrames; // 5 ms plus the 128-frame latency
};
const RampCase rampCases[] = { { 48000.0, 241, 368 }, { 44100.0, 221, 349 } };

// A small constant input. The ramp tests only need frames to advance.
void runFrame(TransformerEngine& engine)
{
    double l = 0.01;
    double r = -0.01;
    engine.processSample(l, r);
}

TEST(EngineBypass, CrossfadesOverFiveMillisecondsBothWays)
{
    for (const auto& c : rampCases)
    {
        auto engine = makePreparedEngine(c.rate, 2, 0);
        engine->setParameters(withDrive(0.25, 1.0, 0, true));
        int frames = 0;
        double previous = engine->getBypassMix();
        // Every frame must raise the bypass mix strictly until it reaches 1. The 10000 cap stops a
        // stuck ramp from looping forever.
        while (engine->getBypassMix() < 1.0 && frames < 10000)
        {
            runFrame(*engine);
            ++frames;
            ASSERT_GT(engine->getBypassMix(), previous);
            previous = engine->getBypassMix();
        }
        EXPECT_EQ(frames, c.rampFrames) << c.rate;
        EXPECT_EQ(engine->getBypassMix(), 1.0);

        engine->setParameters(withDrive(0.25, 1.0, 0, false));
        frames = 0;
        while (engine->getBypassMix() > 0.0 && frames < 10000)
        {
            runFrame(*engine);
            ++frames;
        }
        EXPECT_EQ(frames, c.rampFrames) << c.rate;
        EXPECT_EQ(engine->getBypassMix(), 0.0);
    }
}

TEST(EngineCoreChange, FadesOutHoldsAndFadesIn)
{
    for (const auto& c : rampCases)
    {
        auto engine = makePreparedEngine(c.rate, 2, 0);
        engine->setParameters(withDrive(0.25, 1.0, 2));

        int fadeOut = 0;
        // The old core stays active while the fade runs down. The frame that brings the fade to 0
        // switches the core, loads its constants and starts the hold.
        while (engine->getCoreFade() > 0.0 && fadeOut < 10000)
        {
            ASSERT_EQ(engine->getActiveCore(), 0) << "the old core plays until the fade-out ends";
            runFrame(*engine);
            ++fadeOut;
        }
        EXPECT_EQ(fadeOut, c.rampFrames) << c.rate;
        EXPECT_EQ(engine->getActiveCore(), 2);
        // Core 2 scales the base time constant by 1.3.
        EXPECT_EQ(engine->getChannel(1).coreTimeConstant, 1.3 * 0.0003102714951793996);
        EXPECT_EQ(engine->getCoreHold(), c.holdFrames);

        int hold = 0;
        // Counts the frames in which the fade stays at 0. The frame that lifts the fade ends the
        // hold and is already the first fade-in frame, so fadeIn starts at 1.
        for (;;)
        {
            runFrame(*engine);
            if (engine->getCoreFade() > 0.0)
                break;
            ++hold;
            ASSERT_LT(hold, 10000);
        }
        EXPECT_EQ(hold, c.holdFrames) << c.rate;

        int fadeIn = 1;
        while (engine->getCoreFade() < 1.0 && fadeIn < 10000)
        {
            runFrame(*engine);
            ++fadeIn;
        }
        EXPECT_EQ(fadeIn, c.rampFrames) << c.rate;
        EXPECT_EQ(engine->getCoreFade(), 1.0);
        EXPECT_EQ(engine->getCoreHold(), 0);
    }
}

TEST(EngineCoreChange, ReturningDuringTheFadeOutFadesBackInWithoutAHold)
{
    auto engine = makePreparedEngine(48000.0, 2, 0);
    engine->setParameters(withDrive(0.25, 1.0, 1));
    for (int n = 0; n < 100; ++n)
        runFrame(*engine);
    const double lowest = engine->getCoreFade();
    // The fade falls by 1/240 per frame at 48 kHz, so after 100 frames it is 1 − 100/240 ≈ 0.583.
    EXPECT_NEAR(lowest, 1.0 - 100.0 / 240.0, 1e-9);

    // Returning to the still-active core 0 reverses the fade from where it stands, with no switch
    // and no hold. Climbing back therefore takes the same 100 frames.
    engine->setParameters(withDrive(0.25, 1.0, 0));
    runFrame(*engine);
    EXPECT_GT(engine->getCoreFade(), lowest);
    EXPECT_EQ(engine->getActiveCore(), 0);
    EXPECT_EQ(engine->getCoreHold(), 0);
    int frames = 1;
    while (engine->getCoreFade() < 1.0 && frames < 10000)
    {
        runFrame(*engine);
        ++frames;
    }
    EXPECT_EQ(frames, 100);
}

TEST(EngineCoreChange, ANewTargetDuringTheHoldSwitchesInTheSameFrame)
{
    auto engine = makePreparedEngine(48000.0, 2, 0);
    engine->setParameters(withDrive(0.25, 1.0, 1));
    // 241 frames complete the fade-out and the switch to core 1, which sets the hold to 368. Ten
    // more frames bring the hold down to 358.
    for (int n = 0; n < 241 + 10; ++n)
        runFrame(*engine);
    ASSERT_EQ(engine->getActiveCore(), 1);
    ASSERT_EQ(engine->getCoreHold(), 358);

    // The new core is switched in at once, and the hold restarts at its full 368 while the fade
    // stays at 0.
    engine->setParameters(withDrive(0.25, 1.0, 2));
    runFrame(*engine);
    EXPECT_EQ(engine->getActiveCore(), 2);
    EXPECT_EQ(engine->getCoreHold(), 368);
    EXPECT_EQ(engine->getCoreFade(), 0.0);
}

TEST(EngineCoreChange, OutputIsTheDelayedDryWhileTheWetPathIsFadedOut)
{
    // During the hold the mix gain is 0: at mix 1 the output is exactly the input of 128 frames ago.
    auto engine = makePreparedEngine(48000.0, 2, 0, withDrive(0.9));
    engine->setParameters(withDrive(0.9, 1.0, 2));
    // A ring of recent inputs. Being larger than the 128-frame delay, index (n − 128) % 1024 still
    // holds the input from 128 frames back.
    double history[1024] = {};
    for (int n = 0; n < 241 + 368; ++n)
    {
        // A deterministic stepped pattern between −0.1 and about 0.098, so the delayed values are
        // told apart.
        const double x = 0.2 * ((n * 37) % 101) / 101.0 - 0.1;
        history[n % 1024] = x;
        double l = x;
        double r = x;
        engine->processSample(l, r);
        // From frame 241 the fade-out is over, and the next 368 frames all lie in the hold.
        if (n >= 241)
        {
            ASSERT_EQ(engine->getCoreFade(), 0.0);
            ASSERT_EQ(l, history[(n - 128) % 1024]) << n;
        }
    }
}
} // namespace

namespace
{
TEST(EngineCoreChange, AfterwardsTheEngineSoundsLikeOnePreparedWithTheNewCore)
{
    // Silence keeps every state at zero through the change, so afterwards the switched engine and one
    // prepared with the new core from the start must agree sample for sample: same constants, same gains.
    for (double drive : { 0.3, 1.0 })
    {
        auto switched = makePreparedEngine(48000.0, 2, 0, withDrive(drive, 1.0, 0));
        auto direct = makePreparedEngine(48000.0, 2, 0, withDrive(drive, 1.0, 2));
        switched->setParameters(withDrive(drive, 1.0, 2));
        // 1000 silent frames cover the 241-frame fade-out, the 368-frame hold and the 241-frame
        // fade-in.
        for (int n = 0; n < 1000; ++n)
        {
            double l = 0.0;
            double r = 0.0;
            switched->processSample(l, r);
            l = r = 0.0;
            direct->processSample(l, r);
        }
        ASSERT_EQ(switched->getActiveCore(), 2);
        ASSERT_EQ(switched->getCoreFade(), 1.0);

        ProgramSignal signal(48000.0);
        // From here both engines get the same program signal and must agree bit for bit.
        for (int n = 0; n < 600; ++n)
        {
            double l = 0.0;
            double r = 0.0;
            signal.next(l, r);
            double directL = l;
            double directR = r;
            switched->processSample(l, r);
            direct->processSample(directL, directR);
            ASSERT_EQ(l, directL) << "drive " << drive << " frame " << n;
            ASSERT_EQ(r, directR) << "drive " << drive << " frame " << n;
        }
    }
}
} // namespace
