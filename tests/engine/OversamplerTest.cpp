#include "Oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// Magnitude of the decimation filter at a base-rate frequency (cycles per base-rate sample).
double decimationGain(const Oversampler& o, double baseFrequency)
{
    const double w = 6.283185307179586 * baseFrequency / o.getFactor();
    std::complex<double> sum = 0.0;
    for (int n = 0; n < o.getNumTaps(); ++n)
        sum += o.getDecimationCoefficients()[n] * std::polar(1.0, -w * n);
    return std::abs(sum);
}

TEST(OversamplerDesign, RoundsTheFactorAndSizesTheFilter)
{
    struct Case
    {
        int requested;
        int factor;
        int taps;
    };
    const Case cases[] = { { -5, 1, 1 },    { 0, 1, 1 },      { 1, 1, 1 },      { 2, 2, 257 },     { 3, 4, 513 },
                           { 4, 4, 513 },   { 5, 8, 1025 },   { 8, 8, 1025 },   { 16, 16, 2049 },  { 32, 16, 2049 },
                           { 1000, 16, 2049 } };
    for (const auto& c : cases)
    {
        Oversampler o;
        o.design(c.requested, Oversampler::defaultCutoff);
        EXPECT_EQ(o.getFactor(), c.factor) << c.requested;
        EXPECT_EQ(o.getNumTaps(), c.taps) << c.requested;
    }
}

TEST(OversamplerDesign, FactorOneIsASingleUnitTap)
{
    Oversampler o;
    o.design(16, Oversampler::defaultCutoff); // a previous design must not leave taps behind
    o.design(1, Oversampler::defaultCutoff);
    EXPECT_EQ(o.getDecimationCoefficients()[0], 1.0);
    EXPECT_EQ(o.getInterpolationCoefficients()[0], 1.0);
    for (int i = 1; i < Oversampler::maxTaps; ++i)
    {
        ASSERT_EQ(o.getDecimationCoefficients()[i], 0.0) << i;
        ASSERT_EQ(o.getInterpolationCoefficients()[i], 0.0) << i;
    }
}

TEST(OversamplerDesign, IsASymmetricUnityGainLowPassAtEveryFactor)
{
    for (int factor : { 2, 4, 8, 16 })
    {
        Oversampler o;
        o.design(16, Oversampler::defaultCutoff);
        o.design(factor, Oversampler::defaultCutoff);
        const double* d = o.getDecimationCoefficients();
        const double* in = o.getInterpolationCoefficients();
        const int taps = o.getNumTaps();
        const int centre = (taps - 1) / 2;

        double decimSum = 0.0;
        double interpSum = 0.0;
        for (int n = 0; n < taps; ++n)
        {
            decimSum += d[n];
            interpSum += in[n];
            ASSERT_NEAR(d[n], d[taps - 1 - n], 1e-17) << factor << " tap " << n;
            ASSERT_EQ(in[n], factor * d[n]);
            if (n != centre)
                ASSERT_LT(d[n], d[centre]) << factor << " tap " << n;
        }
        for (int n = taps; n < Oversampler::maxTaps; ++n)
            ASSERT_EQ(d[n], 0.0) << factor << " tap " << n;

        EXPECT_NEAR(decimSum, 1.0, 1e-13) << factor;
        EXPECT_NEAR(interpSum, factor, 1e-12) << factor;
        // The centre tap is about 2 fc = 0.94 / F, normalised.
        EXPECT_NEAR(d[centre] * factor, 0.94, 0.001) << factor;
        EXPECT_LT(std::fabs(d[0]), 1e-19) << factor;

        // Flat passband, cutoff near 0.47 of the base rate, and a deep stop band above the base Nyquist.
        EXPECT_NEAR(decimationGain(o, 0.0), 1.0, 1e-13) << factor;
        EXPECT_NEAR(decimationGain(o, 0.2), 1.0, 1e-4) << factor;
        EXPECT_NEAR(decimationGain(o, 0.44), 1.0, 1e-2) << factor;
        EXPECT_NEAR(decimationGain(o, 0.47), 0.5, 0.05) << factor;
        EXPECT_LT(decimationGain(o, 0.5), 0.01) << factor;
        EXPECT_LT(decimationGain(o, 0.53), 1e-4) << factor;
        EXPECT_LT(decimationGain(o, 1.0), 1e-4) << factor;
    }
}

TEST(OversamplerDesign, SixteenTimesHasItsDocumentedTaps)
{
    Oversampler o;
    o.design(16, Oversampler::defaultCutoff);
    EXPECT_NEAR(o.getDecimationCoefficients()[1024], 0.05875, 1e-5);
    EXPECT_NEAR(o.getDecimationCoefficients()[0], -2e-21, 0.2e-21);
    EXPECT_NEAR(o.getDecimationCoefficients()[2048], -2e-21, 0.2e-21);
}
} // namespace
