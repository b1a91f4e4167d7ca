#include "Oversampler.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double fourPi = 12.566370614359172;
constexpr double pi = 3.141592653589793;

// Physical start of the newest value in a newest-first ring of the given length.
inline std::uint64_t newestIndex(std::uint64_t logicalSlot, std::uint64_t length) { return length - 1 - logicalSlot; }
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

    for (int j = 0; j < upRingFrames; ++j)
        for (int s = 0; s < maxFactor; ++s)
        {
            const int tap = s + j * f;
            polyphase[j][s] = s < f && tap < numTaps ? interpCoeffs[tap] : 0.0;
        }
    for (int k = 0; k < decimPaddedTaps; ++k)
    {
        const double c = k < numTaps ? decimCoeffs[k] : 0.0;
        decimPairs[2 * k] = c;
        decimPairs[2 * k + 1] = c;
    }

    reset();
}

void Oversampler::reset()
{
    for (double& x : upRing)
        x = 0.0;
    for (double& x : downRing)
        x = 0.0;
    upWritePos = 0;
    downWritePos = 0;
}

// The filter loops are plain arithmetic with independent partial sums, so the compiler vectorises
// them; on processors with AVX2 the wider clone runs.
__attribute__((target_clones("avx2", "default")))
void Oversampler::processFrame(double left, double right, CoreChannel (&channels)[2], int numChannels,
                               double inputGain, double coreDrive, double outputScale, double& wetLeft,
                               double& wetRight)
{
    upWritePos = (upWritePos + 1) % upRingFrames;
    const std::uint64_t up = newestIndex(upWritePos, upRingFrames);
    upRing[2 * up] = left;
    upRing[2 * up + 1] = right;
    upRing[2 * (up + upRingFrames)] = left;
    upRing[2 * (up + upRingFrames) + 1] = right;

    // Interpolation of every phase at once: phase s sums interpCoeffs[s + j F] times the frame j back,
    // in j order. Only the products with real (non-zero-stuffed) input samples are formed.
    double sumL[maxFactor] = {};
    double sumR[maxFactor] = {};
    const double* frames = upRing + 2 * up;
    for (int j = 0; j < upRingFrames; ++j)
    {
        const double l = frames[2 * j];
        const double r = frames[2 * j + 1];
        const double* c = polyphase[j];
        for (int s = 0; s < maxFactor; ++s)
        {
            sumL[s] += c[s] * l;
            sumR[s] += c[s] * r;
        }
    }

    for (int s = 0; s < factor; ++s)
    {
        const double wL = channels[0].processWet(sumL[s], inputGain, coreDrive, outputScale);
        const double wR = numChannels == 1 ? wL : channels[1].processWet(sumR[s], inputGain, coreDrive, outputScale);

        downWritePos = (downWritePos + 1) % maxTaps;
        const std::uint64_t down = newestIndex(downWritePos, maxTaps);
        downRing[2 * down] = wL;
        downRing[2 * down + 1] = wR;
        downRing[2 * (down + maxTaps)] = wL;
        downRing[2 * (down + maxTaps) + 1] = wR;

        // Only the working-rate sample that lands on a base-rate frame is decimated. Even entries
        // are left, odd entries right; one partial sum per lane and frame of a block.
        if (s == 0)
        {
            const double* x = downRing + 2 * down;
            double acc[2 * decimBlockFrames] = {};
            const int values = 2 * ((numTaps + decimBlockFrames - 1) / decimBlockFrames * decimBlockFrames);
            for (int i = 0; i < values; i += 2 * decimBlockFrames)
                for (int u = 0; u < 2 * decimBlockFrames; ++u)
                    acc[u] += decimPairs[i + u] * x[i + u];
            double sumLeft = 0.0;
            double sumRight = 0.0;
            for (int u = 0; u < 2 * decimBlockFrames; u += 2)
            {
                sumLeft += acc[u];
                sumRight += acc[u + 1];
            }
            wetLeft = sumLeft;
            wetRight = sumRight;
        }
    }
}
