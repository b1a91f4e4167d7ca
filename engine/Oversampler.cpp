#include "Oversampler.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double fourPi = 12.566370614359172;
constexpr double pi = 3.141592653589793;
} // namespace

void Oversampler::design(int requestedFactor, double cutoff)
{
    int f = 1;
    while (f < requestedFactor && f < maxFactor)
        f *= 2;
    factor = f;
    numTaps = f == 1 ? 1 : latencyFrames * f + 1;

    for (double& c : decimCoeffs)
        c = 0.0;

    if (f == 1)
    {
        decimCoeffs[0] = 1.0;
    }
    else
    {
        const double fc = cutoff / f; // cycles per working-rate sample
        const double n1 = numTaps - 1;
        double sum = 0.0;
        for (int n = 0; n < numTaps; ++n)
        {
            const double m = n - n1 * 0.5;
            const double window = (0.42 - std::cos(n * twoPi / n1) * 0.5) + std::cos(n * fourPi / n1) * 0.08;
            const double h = m == 0.0 ? fc + fc : std::sin((fc * twoPi) * m) / (m * pi);
            decimCoeffs[n] = h * window;
            sum += decimCoeffs[n];
        }
        for (double& c : decimCoeffs)
            c /= sum;
    }

    for (int i = 0; i < maxTaps; ++i)
        interpCoeffs[i] = f * decimCoeffs[i];

    reset();
}

void Oversampler::reset()
{
    for (Frame& frame : upRing)
        frame = { 0.0, 0.0 };
    for (Frame& frame : downRing)
        frame = { 0.0, 0.0 };
    upWritePos = 0;
    downWritePos = 0;
}

void Oversampler::processFrame(double left, double right, CoreChannel (&channels)[2], int numChannels,
                               double inputGain, double coreDrive, double outputScale, double& wetLeft,
                               double& wetRight)
{
    upWritePos = (upWritePos + 1) % upRingFrames;
    upRing[upWritePos] = { left, right };

    for (int s = 0; s < factor; ++s)
    {
        // Polyphase interpolation: only the products with non-zero (real input) samples.
        double sumL = 0.0;
        double sumR = 0.0;
        std::uint64_t slot = upWritePos;
        for (int tap = s; tap < numTaps; tap += factor)
        {
            const double c = interpCoeffs[tap];
            sumL += c * upRing[slot].left;
            sumR += c * upRing[slot].right;
            slot = slot == 0 ? upRingFrames - 1 : slot - 1;
        }

        const double wL = channels[0].processWet(sumL, inputGain, coreDrive, outputScale);
        const double wR = numChannels == 1 ? wL : channels[1].processWet(sumR, inputGain, coreDrive, outputScale);

        downWritePos = (downWritePos + 1) % maxTaps;
        downRing[downWritePos] = { wL, wR };

        // Only the working-rate sample that lands on a base-rate frame is decimated.
        if (s == 0)
        {
            double outL = 0.0;
            double outR = 0.0;
            std::uint64_t k = downWritePos;
            for (int tap = 0; tap < numTaps; ++tap)
            {
                const double c = decimCoeffs[tap];
                outL += c * downRing[k].left;
                outR += c * downRing[k].right;
                k = k == 0 ? maxTaps - 1 : k - 1;
            }
            wetLeft = outL;
            wetRight = outR;
        }
    }
}
