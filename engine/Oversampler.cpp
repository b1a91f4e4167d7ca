#include "Oversampler.h"

#include "FilterKernels.h"

#include <cmath>
#include <initializer_list>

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
    decimTaps = (numTaps + blockTaps - 1) / blockTaps * blockTaps;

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

    for (int j = 0; j < upRingFrames; ++j)
        for (int s = 0; s < phases; ++s)
        {
            const int tap = s + j * f;
            polyphase[j][s] = s < f && tap < numTaps ? getInterpolationCoefficient(tap) : 0.0;
        }

    reset();
}

void Oversampler::reset()
{
    for (double* ring : { upLeft, upRight })
        for (int i = 0; i < upRingLength; ++i)
            ring[i] = 0.0;
    for (double* ring : { downLeft, downRight })
        for (int i = 0; i < downRingLength; ++i)
            ring[i] = 0.0;
    upWritePos = 0;
    downWritePos = 0;
}

void Oversampler::processFrame(double left, double right, CoreChannel (&channels)[2], int numChannels,
                               double inputGain, double coreDrive, double outputScale, double& wetLeft,
                               double& wetRight)
{
    upWritePos = (upWritePos + 1) % upRingFrames;
    const std::uint64_t up = newestIndex(upWritePos, upRingFrames);
    upLeft[up] = upLeft[up + upRingFrames] = left;
    upRight[up] = upRight[up + upRingFrames] = right;

    // Interpolation of the F phases at once: phase s sums interpolation tap s + j F times the frame j back.
    // Only the products with real (not zero-stuffed) input samples are formed.
    const bool wideKernels = channels[0].usesWideKernels();
    double sumL[phases];
    double sumR[phases];
    filterKernels::polyphaseSums(wideKernels, polyphase, factor, upLeft + up, upRight + up, upRingFrames, sumL, sumR);

    // The clipper holds no state: clip all phases first, then run the stateful core phase by phase.
    CoreChannel::scaleAndClipFrame(channels, numChannels, inputGain, sumL, sumR, factor);

    for (int s = 0; s < factor; ++s)
    {
        double wL = 0.0;
        double wR = 0.0;
        CoreChannel::processClippedFrame(channels, numChannels, sumL[s], sumR[s], coreDrive, outputScale, wL, wR);

        downWritePos = (downWritePos + 1) % maxTaps;
        const std::uint64_t down = newestIndex(downWritePos, maxTaps);
        downLeft[down] = downLeft[down + maxTaps] = wL;
        downRight[down] = downRight[down + maxTaps] = wR;

        // Only the working-rate sample that lands on a base-rate frame is decimated.
        if (s == 0)
            filterKernels::dotProductPair(wideKernels, decimCoeffs, downLeft + down, downRight + down, decimTaps,
                                          wetLeft, wetRight);
    }
}
