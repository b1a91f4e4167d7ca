/*
 * Checks CoreChannel's numeric pieces against their defining equations: the asymmetric soft
 * clipper, the core's flux-to-current curve and its slope, one trapezoidal integration step of the
 * core, and the wet step's high-pass response. The tests read its public constants and state
 * fields directly and copy whole channels to compare the state before and after a step. The last
 * two tests require the block clipper and the paired clip step to match the scalar ones, the block
 * clipper for each kernel the CPU supports.
 */
#include "CoreChannel.h"
#include "CpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
TEST(SoftClip, IsTheIdentityBelowTheKneeAndBendsOverAboveIt)
{
    struct Case
    {
        double input;
        double output;
        double tolerance;
        const char* why;
    };
    // Tolerance 0 marks the inputs that must come through bit for bit unchanged. The clipped ones
    // are checked to five decimals, and the outputs at ±32 lie only a little beyond those at ±0.5.
    const Case cases[] = {
        { 0.0, 0.0, 0.0, "silence" },
        { 0.1, 0.1, 0.0, "below the knee: unchanged" },
        { -0.1166, -0.1166, 0.0, "negative side has the higher threshold: still unchanged" },
        { 0.10856712059390665, 0.10856712059390665, 0.0, "just below the positive linear limit" },
        { 0.5, 0.22095, 1e-5, "positive half clipped" },
        { -0.5, -0.22892, 1e-5, "negative half clips about 4 % higher" },
        { 32.0, 0.23912, 1e-5, "largest input" },
        { -32.0, -0.24719, 1e-5, "largest negative input" },
    };
    const CoreChannel channel;
    for (const auto& c : cases)
        EXPECT_NEAR(channel.softClip(c.input), c.output, c.tolerance) << c.why;
}

TEST(SoftClip, SolvesTheKneeEquationAndRisesMonotonically)
{
    const CoreChannel channel;
    const double s = channel.clipKnee;
    // The sweep covers 6401 inputs from -32 to 32. previous starts at -1, below the output at -32,
    // and the check is non-strict, so flat stretches pass.
    double previous = -1.0;
    for (int i = -3200; i <= 3200; ++i)
    {
        const double x = i * 0.01;
        const double y = channel.softClip(x);
        EXPECT_GE(y, previous) << x;
        previous = y;
        const double a = std::fabs(x);
        // t is the threshold for the input's sign: clipLevel scaled by one minus clipAsymmetry for
        // negative inputs and by one plus it otherwise.
        const double t = (x < 0.0 ? -channel.clipAsymmetry + 1.0 : channel.clipAsymmetry + 1.0) * channel.clipLevel;
        if (t - 25.0 * s <= a)
        {
            // y + s exp((y - T) / s) = |x|, with y of the input's sign and no larger than |x|.
            const double m = std::fabs(y);
            // The tolerance scales with |x| + 1, so it is relative for large inputs and absolute
            // near zero.
            EXPECT_NEAR(m + s * std::exp((m - t) / s), a, (a + 1.0) * 1e-11) << x;
            EXPECT_LE(m, a) << x;
            EXPECT_EQ(std::signbit(y), std::signbit(x)) << x;
        }
    }
}

TEST(CoreCurve, HasItsValuesAndAConsistentSlope)
{
    const CoreChannel channel;
    double slope = 0.0;
    // coreCurve returns the current for a flux and writes its slope through the reference. The
    // curve is not odd: flux -1 gives about -0.0326 against 0.0292 for +1.
    EXPECT_EQ(channel.coreCurve(0.0, slope), 0.0);
    EXPECT_NEAR(slope, 0.0024957094, 1e-10);

    struct Case
    {
        double flux;
        double current;
        double tolerance;
    };
    const Case cases[] = { { 1.0, 0.0292, 1e-4 }, { -1.0, -0.0326, 1e-4 }, { 2.0, 364.0, 1.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(channel.coreCurve(c.flux, slope), c.current, c.tolerance) << c.flux;

    // The slope is the derivative of the curve, on both sides and beyond the power-law limit at 4.
    for (double y : { -6.0, -3.0, -0.7, -0.1, 0.05, 0.4, 1.3, 3.5, 4.5, 7.0 })
    {
        // The step is relative to |y| and at least 1e-6, and the central difference must match the
        // returned slope to a relative 1e-6.
        const double h = 1e-6 * std::max(1.0, std::fabs(y));
        double ignored = 0.0;
        const double numeric = (channel.coreCurve(y + h, ignored) - channel.coreCurve(y - h, ignored)) / (2.0 * h);
        channel.coreCurve(y, slope);
        EXPECT_NEAR(slope, numeric, std::fabs(numeric) * 1e-6) << y;
        // At each sampled flux the slope is at least curveLinear.
        EXPECT_GE(slope, channel.curveLinear) << y;
    }
}

TEST(CoreCurve, SkippingTheNegligiblePowerTermChangesNoBit)
{
    // The curve written out with the power function everywhere; coreCurve leaves the power out only
    // where it cannot change a bit of the curve or its slope.
    const auto plain = [](const CoreChannel& c, double y, double& slope) {
        // Reference curve: curveScale·|y|^curveExponent up to |y| = 4, continued along its tangent
        // beyond, with the sign of y. The cubic term is curveCubic·((y + offset)³ − offset³)
        // written out, so the curve passes through zero.
        const double a = std::fabs(y);
        const double bounded = std::min(a, 4.0);
        const double q = std::pow(bounded, c.curveExponent - 1.0);
        const double power =
            std::copysign(c.curveScale * bounded * q + (a - bounded) * (c.curveScale * c.curveExponent * q), y);
        // The slope is the derivative of the cubic, plus curveLinear, plus the power term's slope,
        // where q carries the power.
        slope = 3.0 * c.curveCubic * (y + c.curveCubicOffset) * (y + c.curveCubicOffset)
                + (c.curveLinear + c.curveScale * c.curveExponent * q);
        return (power + c.curveLinear * y)
               + (c.curveCubic * y) * ((3.0 * y * c.curveCubicOffset + y * y) + 3.0 * c.curveCubicOffset * c.curveCubicOffset);
    };

    CoreChannel channel;
    channel.loadConstants(1);
    // This is the magnitude below which coreCurve leaves the power term out. For core 1's
    // constants it must lie between 0.005 and 0.1.
    const double limit = channel.getNegligiblePowerBase();
    ASSERT_GT(limit, 0.005) << "small fluxes must take the short way";
    ASSERT_LT(limit, 0.1);

    // Signed zeros, a subnormal, a tiny value, the limit with both signs and the double just below
    // it probe the branch edge exactly.
    std::vector<double> fluxes { 0.0, -0.0, 1e-300, 5e-324, -1e-12, limit, -limit, std::nextafter(limit, 0.0) };
    for (int i = 1; i <= 20000; ++i)
    {
        // 20000 evenly spaced magnitudes up to 1.5 times the limit, each taken with both signs,
        // cover both branches and the switch between them.
        const double y = limit * 1.5 * i / 20000.0; // across the limit and beyond it
        fluxes.push_back(y);
        fluxes.push_back(-y);
    }
    for (double y : fluxes)
    {
        double slope = 0.0;
        double plainSlope = 0.0;
        const double f = channel.coreCurve(y, slope);
        const double expected = plain(channel, y, plainSlope);
        // Exact equality: the shortcut must reproduce the full formula to the last bit.
        ASSERT_EQ(f, expected) << y;
        ASSERT_EQ(slope, plainSlope) << y;
        // == treats -0 and +0 as equal, so the sign bit is checked on its own.
        ASSERT_EQ(std::signbit(f), std::signbit(expected)) << y;
    }
}

TEST(CoreCurve, ContinuesAlongItsTangentBeyondFour)
{
    // Past |y| = 4 only the cubic term still curves: the second difference is the cubic's alone.
    const CoreChannel channel;
    double slope = 0.0;
    // With a unit step, the second difference of a cubic c(y + o)³ is exactly its second
    // derivative at the middle point, 6c(5 + o). The power and linear terms are straight lines
    // past 4 and add nothing.
    const double secondDifference =
        channel.coreCurve(6.0, slope) - 2.0 * channel.coreCurve(5.0, slope) + channel.coreCurve(4.0, slope);
    EXPECT_NEAR(secondDifference, 6.0 * channel.curveCubic * (5.0 + channel.curveCubicOffset), 1e-6);

    const double negativeDifference =
        channel.coreCurve(-6.0, slope) - 2.0 * channel.coreCurve(-5.0, slope) + channel.coreCurve(-4.0, slope);
    EXPECT_NEAR(negativeDifference, 6.0 * channel.curveCubic * (-5.0 + channel.curveCubicOffset), 1e-6);
}

TEST(CoreStep, SolvesTheTrapezoidalEquation)
{
    // Each step's new flux y satisfies y + k f(y) = (x + x_prev - f_prev) k + flux_prev, k = T / (2 tau).
    struct Case
    {
        double workingRate;
        int core;
        double amplitude;
    };
    // k = samplePeriod / (2·coreTimeConstant) is small at 768 kHz and large at 8 kHz. Amplitude
    // 400 tests very large inputs.
    const Case cases[] = {
        { 768000.0, 0, 0.1 }, { 768000.0, 2, 0.6 }, { 44100.0, 1, 0.6 }, { 8000.0, 0, 3.0 }, { 768000.0, 0, 400.0 },
    };
    for (const auto& c : cases)
    {
        CoreChannel channel;
        channel.loadConstants(c.core);
        channel.setWorkingRate(c.workingRate);
        const double k = channel.samplePeriod * 0.5 / channel.coreTimeConstant;
        for (int n = 0; n < 2000; ++n)
        {
            const double x = c.amplitude * std::sin(n * 0.01) + 0.3 * c.amplitude * std::sin(n * 0.173);
            // The copy keeps the previous flux, input and current, which processCore overwrites.
            const CoreChannel before = channel;
            const double out = channel.processCore(x);
            const double target = ((x + before.previousInput) - before.previousCurrent) * k + before.flux;
            double slope = 0.0;
            const double f = channel.coreCurve(channel.flux, slope);
            // The residual of the implicit equation at the new flux is checked, scaled by the
            // target's size when that is above 1.
            ASSERT_NEAR(channel.flux + k * f, target, 1e-11 * std::max(1.0, std::fabs(target)))
                << c.workingRate << " " << c.amplitude << " at " << n;
            // The stored current must be exactly the curve at the new flux, and the output exactly
            // the input minus it, so the next step starts from this step's values.
            ASSERT_EQ(channel.previousCurrent, f);
            ASSERT_EQ(channel.previousInput, x);
            ASSERT_EQ(out, x - f);
        }
    }
}

// From the cleared state, zero in gives exactly zero out and leaves every state field at zero.
TEST(CoreStep, SilenceStaysSilentFromTheClearedState)
{
    CoreChannel channel;
    channel.setWorkingRate(768000.0);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(channel.processCore(0.0), 0.0);
    EXPECT_EQ(channel.flux, 0.0);
    EXPECT_EQ(channel.previousInput, 0.0);
    EXPECT_EQ(channel.previousCurrent, 0.0);
}

// With the input held at 0.1, the output (input minus current) starts near 0.1 while the flux is
// small and never rises. After 100000 samples it is below 1e-6, with the flux near 1.10, where the
// current has caught up with the input.
TEST(CoreStep, AConstantInputDecaysAsTheFluxRises)
{
    CoreChannel channel;
    channel.setWorkingRate(768000.0);
    const double first = channel.processCore(0.1);
    EXPECT_NEAR(first, 0.1, 1e-5);
    double previous = first;
    for (int n = 1; n < 100000; ++n)
    {
        const double out = channel.processCore(0.1);
        ASSERT_LE(out, previous) << n;
        previous = out;
    }
    EXPECT_LT(previous, 1e-6);
    EXPECT_NEAR(channel.flux, 1.10, 0.005);
}

TEST(CoreStep, HeavierMaterialsIntegrateMoreSlowly)
{
    struct Case
    {
        int core;
        double factor;
    };
    // After one step of the tiny input 0.001, the flux ratio is the ratio of the materials' time
    // constants. Core 7, above the range, gets core 2's factor.
    const Case cases[] = { { 1, 1.15 }, { 2, 1.3 }, { 7, 1.3 } };
    for (const auto& c : cases)
    {
        CoreChannel nickel;
        CoreChannel other;
        other.loadConstants(c.core);
        nickel.setWorkingRate(768000.0);
        other.setWorkingRate(768000.0);
        nickel.processCore(0.001);
        other.processCore(0.001);
        EXPECT_NEAR(nickel.flux / other.flux, c.factor, 1e-5) << c.core;
        EXPECT_NEAR(other.coreTimeConstant, c.factor * 0.0003102714951793996, 1e-18) << c.core;
    }
}

// 100 wet samples at 96 kHz make the state nonzero. loadConstants(2) then changes only the
// material. resetState zeroes the five state fields but keeps core 2's 1.3-times time constant,
// the 96 kHz period and the DC blocker coefficients, so the two calls do not depend on each
// other's order.
TEST(CoreChannelState, LoadingAndClearingTouchOnlyTheirOwnFields)
{
    CoreChannel channel;
    channel.setWorkingRate(96000.0);
    for (int n = 0; n < 100; ++n)
        channel.processWet(0.3 * std::sin(n * 0.1), 1.0, 1.0, 1.0);
    const CoreChannel before = channel;
    ASSERT_NE(before.flux, 0.0);
    ASSERT_NE(before.dcPreviousOutput, 0.0);

    channel.loadConstants(2);
    EXPECT_EQ(channel.flux, before.flux);
    EXPECT_EQ(channel.previousInput, before.previousInput);
    EXPECT_EQ(channel.previousCurrent, before.previousCurrent);
    EXPECT_EQ(channel.dcPreviousInput, before.dcPreviousInput);
    EXPECT_EQ(channel.dcPreviousOutput, before.dcPreviousOutput);
    EXPECT_EQ(channel.samplePeriod, before.samplePeriod);
    EXPECT_EQ(channel.dcB0, before.dcB0);

    channel.resetState();
    EXPECT_EQ(channel.flux, 0.0);
    EXPECT_EQ(channel.previousInput, 0.0);
    EXPECT_EQ(channel.previousCurrent, 0.0);
    EXPECT_EQ(channel.dcPreviousInput, 0.0);
    EXPECT_EQ(channel.dcPreviousOutput, 0.0);
    EXPECT_EQ(channel.coreTimeConstant, 1.3 * before.coreTimeConstant);
    EXPECT_EQ(channel.samplePeriod, 1.0 / 96000.0);
    EXPECT_EQ(channel.dcB0, before.dcB0);
    EXPECT_EQ(channel.dcA1, before.dcA1);
}

TEST(WetStep, HighPassesLikeTheCoreAndTheDcBlockerInSeries)
{
    // At a small core drive the core is linear: a first-order high-pass with its corner at
    // f'(0) / (2 pi tau). The DC blocker adds a second one at 1.75 Hz. Both show in the wet step's gain.
    const double rate = 8000.0;
    const double twoPi = 6.283185307179586;
    CoreChannel reference;
    double slope = 0.0;
    reference.coreCurve(0.0, slope);
    // The core's corner comes from the curve's slope at zero and the default time constant.
    const double coreCorner = slope / (twoPi * reference.coreTimeConstant);
    const double blockerCorner = 1.75;

    for (double frequency : { 0.5, 1.75, 5.0, 100.0, 1000.0 })
    {
        CoreChannel channel;
        channel.setWorkingRate(rate);
        // 16 s at 8 kHz is 128000 frames. The peak is taken over the second half, after the
        // start-up transient.
        const int frames = static_cast<int>(rate * 16.0);
        double peak = 0.0;
        for (int n = 0; n < frames; ++n)
        {
            const double y = channel.processWet(0.01 * std::sin(twoPi * frequency * n / rate), 1.0, 1e-3, 1.0);
            if (n > frames / 2)
                peak = std::max(peak, std::fabs(y));
        }
        // The expected gain is the product of f/√(f² + fc²) for each corner; at 1.75 Hz the
        // blocker alone contributes 1/√2.
        const double expected = frequency / std::hypot(frequency, coreCorner) * frequency
                                / std::hypot(frequency, blockerCorner);
        EXPECT_NEAR(peak / 0.01, expected, 0.01 * expected) << frequency;
    }

    CoreChannel channel;
    channel.setWorkingRate(rate);
    double last = 0.0;
    for (int n = 0; n < static_cast<int>(rate * 8.0); ++n)
        last = channel.processWet(0.01, 1.0, 1.0, 1.0);
    EXPECT_LT(std::fabs(last), 1e-5) << "a constant input dies away";
}
} // namespace

namespace
{
TEST(SoftClipBlock, AgreesWithTheScalarClipperForEveryBlockLength)
{
    const CoreChannel channel;
    // kinds holds the scalar kernel and, when the CPU has AVX2 and FMA, the wide one as well;
    // setWideKernels picks between them.
    std::vector<bool> kinds { false };
    if (hasAvx2AndFma())
        kinds.push_back(true);
    for (bool wide : kinds)
    {
        CoreChannel block;
        block.setWideKernels(wide);
        // Every block length from 1 to maxClipBlock is tried with 115 start values from -400 to
        // 400 in steps of 7.
        for (int count = 1; count <= CoreChannel::maxClipBlock; ++count)
            for (int start = -400; start <= 400; start += 7)
            {
                double values[CoreChannel::maxClipBlock];
                for (int i = 0; i < count; ++i)
                    values[i] = (start + 13 * i) * 0.004 * (i % 3 == 0 ? 1.0 : 10.0); // linear and clipped mixed
                // A negative zero in the middle checks that the kernel keeps its sign.
                if (count == 3)
                    values[1] = -0.0;
                double expected[CoreChannel::maxClipBlock];
                for (int i = 0; i < count; ++i)
                    expected[i] = channel.softClip(values[i]);
                block.softClipBlock(values, count);
                for (int i = 0; i < count; ++i)
                {
                    // The values are compared to within 1e-13 rather than exactly, since a kernel
                    // may round differently from the scalar clipper.
                    ASSERT_NEAR(values[i], expected[i], 1e-13) << "wide " << wide << " count " << count << " at " << i;
                    ASSERT_EQ(std::signbit(values[i]), std::signbit(expected[i]));
                }
            }
    }
}

TEST(CoreStepPair, EqualsTwoSeparateSteps)
{
    CoreChannel left;
    CoreChannel right;
    right.loadConstants(2);
    for (CoreChannel* c : { &left, &right })
        c->setWorkingRate(96000.0);
    // The copies are taken after setWorkingRate, so the solo channels start exactly where the pair
    // does. Different materials and signals on each side catch a pair that mixes up its channels.
    CoreChannel soloLeft = left;
    CoreChannel soloRight = right;
    for (int n = 0; n < 3000; ++n)
    {
        const double uL = 0.2 * std::sin(n * 0.01);
        const double uR = 0.23 * std::sin(n * 0.013 + 1.0);
        double wL = 0.0;
        double wR = 0.0;
        CoreChannel::processClippedPair(left, right, uL, uR, 1.7, 0.9, wL, wR);
        ASSERT_EQ(wL, soloLeft.processClipped(uL, 1.7, 0.9)) << n;
        ASSERT_EQ(wR, soloRight.processClipped(uR, 1.7, 0.9)) << n;
    }
    EXPECT_EQ(left.flux, soloLeft.flux);
    EXPECT_EQ(right.dcPreviousOutput, soloRight.dcPreviousOutput);
}
} // namespace
