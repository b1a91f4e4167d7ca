/*
 * Tests the oversampler's filter design and its per-frame wet path. The design tests call design
 * with a requested factor and read back the factor, the tap count and both coefficient sets,
 * checking the rounding, the single unit tap at factor 1, symmetry, unity gain and the response
 * that decimationGain computes. The wet-path test drives Oversampler::processFrame and
 * PlainWetPath, a direct ring-buffer version of the same interpolate, shape and decimate steps, on
 * the same input with separate CoreChannel pairs. It requires their outputs and channel 0's flux
 * to agree within 1e-12.
 */
#include "CpuFeatures.h"
#include "Oversampler.h"
#include "ProgramSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
// Magnitude of the decimation filter at a base-rate frequency (cycles per base-rate sample).
double decimationGain(const Oversampler& o, double baseFrequency)
{
    // The frequency is given per base-rate sample, so dividing by the factor turns it into radians
    // per oversampled sample, the rate the taps run at.
    const double w = 6.283185307179586 * baseFrequency / o.getFactor();
    // sum is the filter's discrete-time Fourier transform at w: each tap n is weighted by e^(-i w
    // n), and the magnitude is the gain.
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
    // Requests round up to a power of two from 1 to 16, with 128 taps per unit of factor plus one:
    // 3 becomes 4 with 128 * 4 + 1 = 513 taps, and anything above 16 is held at 16 with 2049;
    // factor 1 has a single tap.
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
    EXPECT_EQ(o.getInterpolationCoefficient(0), 1.0);
    // The check covers the whole maxTaps capacity, not only the single tap in use.
    for (int i = 1; i < Oversampler::maxTaps; ++i)
    {
        ASSERT_EQ(o.getDecimationCoefficients()[i], 0.0) << i;
        ASSERT_EQ(o.getInterpolationCoefficient(i), 0.0) << i;
    }
}

TEST(OversamplerDesign, IsASymmetricUnityGainLowPassAtEveryFactor)
{
    for (int factor : { 2, 4, 8, 16 })
    {
        Oversampler o;
        // Designing at 16 first leaves the longest filter in place, so the zero check past taps
        // also catches leftovers from a longer design.
        o.design(16, Oversampler::defaultCutoff);
        o.design(factor, Oversampler::defaultCutoff);
        const double* d = o.getDecimationCoefficients();
        const int taps = o.getNumTaps();
        // taps is 128F + 1 and so odd, which puts centre at the exact middle: 1024 for factor 16.
        const int centre = (taps - 1) / 2;

        double decimSum = 0.0;
        double interpSum = 0.0;
        for (int n = 0; n < taps; ++n)
        {
            decimSum += d[n];
            interpSum += o.getInterpolationCoefficient(n);
            // Symmetry within 1e-17 makes the filter linear-phase. Each interpolated output sums
            // only every F-th tap, so scaling the interpolation taps by exactly F brings each
            // phase's gain back to about 1.
            ASSERT_NEAR(d[n], d[taps - 1 - n], 1e-17) << factor << " tap " << n;
            ASSERT_EQ(o.getInterpolationCoefficient(n), factor * d[n]);
            if (n != centre)
                ASSERT_LT(d[n], d[centre]) << factor << " tap " << n;
        }
        for (int n = taps; n < Oversampler::maxTaps; ++n)
            ASSERT_EQ(d[n], 0.0) << factor << " tap " << n;

        // With F = 16, decimSum of 1 and interpSum of 16 both follow from the exact scaling
        // checked above.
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
        // At the base Nyquist, 0.5, the gain must already be under 0.01, and from 0.53 up under
        // 1e-4, so that little above the base band folds back on decimation.
        EXPECT_LT(decimationGain(o, 0.5), 0.01) << factor;
        EXPECT_LT(decimationGain(o, 0.53), 1e-4) << factor;
        EXPECT_LT(decimationGain(o, 1.0), 1e-4) << factor;
    }
}

TEST(OversamplerDesign, SixteenTimesHasItsDocumentedTaps)
{
    Oversampler o;
    o.design(16, Oversampler::defaultCutoff);
    // Centre tap 1024 of 2049 is about 0.94 / 16 = 0.05875, and both end taps are tiny values near
    // -2e-21.
    EXPECT_NEAR(o.getDecimationCoefficients()[1024], 0.05875, 1e-5);
    EXPECT_NEAR(o.getDecimationCoefficients()[0], -2e-21, 0.2e-21);
    EXPECT_NEAR(o.getDecimationCoefficients()[2048], -2e-21, 0.2e-21);
}

// The wet path written out plainly: rings of (left, right) pairs indexed modulo their length, each
// interpolation phase and the decimation summed in tap order, one wet step per phase and channel.
class PlainWetPath
{
public:
    // up holds 129 input frames, the j from 0 to 128 that phase 0 reaches since 128F < 128F + 1,
    // and down holds 2049 wet frames, enough for the longest decimation filter.
    explicit PlainWetPath(int factor) : f(factor), taps(128 * factor + 1), up(129), down(2049)
    {
        Oversampler designer;
        designer.design(factor, Oversampler::defaultCutoff);
        decim.assign(designer.getDecimationCoefficients(), designer.getDecimationCoefficients() + taps);
        for (int n = 0; n < taps; ++n)
            interp.push_back(designer.getInterpolationCoefficient(n));
    }

    void frame(double left, double right, CoreChannel (&channels)[2], int numChannels, double g, double m, double k,
               double& wetLeft, double& wetRight)
    {
        // Advancing before writing makes upPos the newest frame, so j = 0 reads it and j reads the
        // frame j steps older.
        upPos = (upPos + 1) % 129;
        up[upPos] = { left, right };
        // Each of the f phases yields one oversampled value. Phase s uses taps s, s + f, s + 2f
        // and so on against the newest frames; with f = 2, phase 1 uses taps 1, 3, 5 up to 255 of
        // 257.
        for (int s = 0; s < f; ++s)
        {
            double sumL = 0.0;
            double sumR = 0.0;
            for (int j = 0; s + j * f < taps; ++j)
            {
                const Pair& p = up[(upPos + 129 - static_cast<size_t>(j)) % 129];
                sumL += interp[static_cast<size_t>(s + j * f)] * p.left;
                sumR += interp[static_cast<size_t>(s + j * f)] * p.right;
            }
            const double wL = channels[0].processWet(sumL, g, m, k);
            // With one channel the left wet value is reused and channel 1 never runs, which the
            // flux check at the end relies on.
            const double wR = numChannels == 1 ? wL : channels[1].processWet(sumR, g, m, k);
            downPos = (downPos + 1) % 2049;
            down[downPos] = { wL, wR };
            // Decimation keeps one output for every f wet values, computed right after the phase-0
            // value is stored, so it includes that value and the taps - 1 before it.
            if (s == 0)
            {
                wetLeft = 0.0;
                wetRight = 0.0;
                for (int t = 0; t < taps; ++t)
                {
                    // Adding the ring size before subtracting t keeps the unsigned index from
                    // wrapping below zero.
                    const Pair& p = down[(downPos + 2049 - static_cast<size_t>(t)) % 2049];
                    wetLeft += decim[static_cast<size_t>(t)] * p.left;
                    wetRight += decim[static_cast<size_t>(t)] * p.right;
                }
            }
        }
    }

private:
    struct Pair
    {
        double left = 0.0;
        double right = 0.0;
    };
    int f;
    int taps;
    std::vector<double> decim;
    std::vector<double> interp;
    std::vector<Pair> up;
    std::vector<Pair> down;
    // Both positions are advanced before each write, so the first frame lands in slot 1; the rings
    // start zeroed, as a filter with no history.
    size_t upPos = 0;
    size_t downPos = 0;
};

TEST(OversamplerWetPath, MatchesThePlainWetPathAtEveryFactor)
{
    // Gains of a hard drive, so the clipper and the core's steep region are both exercised.
    const double g = 5.0;
    const double m = 2.3;
    const double k = 0.2;
    std::vector<bool> kinds { false };
    if (hasAvx2AndFma())
        kinds.push_back(true);
    for (bool wide : kinds)
        for (int factor : { 2, 4, 8, 16 })
            for (int numChannels : { 1, 2 })
            {
                SCOPED_TRACE(testing::Message() << "wide kernels " << wide);
                auto fast = std::make_unique<Oversampler>();
                fast->design(factor, Oversampler::defaultCutoff);
                PlainWetPath plain(factor);
                CoreChannel fastChannels[2];
                CoreChannel plainChannels[2];
                // All four channels run at 48 kHz times the factor, so the two paths shape at the
                // same working rate.
                for (CoreChannel* c : { &fastChannels[0], &fastChannels[1], &plainChannels[0], &plainChannels[1] })
                    c->setWorkingRate(48000.0 * factor);
                for (CoreChannel& c : fastChannels)
                    c.setWideKernels(wide); // the wide filters, clipper and power term, or the portable ones

                ProgramSignal signal(48000.0);
                double worst = 0.0;
                for (int n = 0; n < 600; ++n)
                {
                    double l = 0.0;
                    double r = 0.0;
                    signal.next(l, r);
                    // In mono the right input copies the left, so fastL must equal fastR exactly
                    // below.
                    if (numChannels == 1)
                        r = l;
                    double fastL = 0.0, fastR = 0.0, plainL = 0.0, plainR = 0.0;
                    fast->processFrame(l, r, fastChannels, numChannels, g, m, k, fastL, fastR);
                    plain.frame(l, r, plainChannels, numChannels, g, m, k, plainL, plainR);
                    // Only the largest difference over the 600 frames is kept and tested after the
                    // loop.
                    worst = std::max({ worst, std::fabs(fastL - plainL), std::fabs(fastR - plainR) });
                    if (numChannels == 1)
                        ASSERT_EQ(fastL, fastR);
                }
                EXPECT_LT(worst, 1e-12) << "factor " << factor << " channels " << numChannels;
                // Channel 0's flux must also agree, so the two paths leave the channel in matching
                // state, not only matching output.
                EXPECT_NEAR(fastChannels[0].flux, plainChannels[0].flux, 1e-12);
                if (numChannels == 1)
                    EXPECT_EQ(fastChannels[1].flux, 0.0) << "mono runs channel 0 only";
            }
}
} // namespace
