#pragma once

#include "CoreChannel.h"

#include <cstdint>

// Linear-phase FIR oversampling around the wet step: a Blackman-windowed sinc of 128 * F + 1 taps,
// scaled by F for the polyphase interpolation and to unity DC gain for the decimation. The two filter
// delays add up to exactly 128 base-rate frames at every factor. Factor 1 runs no filter.
//
// Both rings are stored newest-first and twice over (each value written at p and p + ring length),
// so every filter reads one straight run of memory from the newest value back.
class Oversampler
{
public:
    static constexpr int maxFactor = 16;
    static constexpr int latencyFrames = 128;
    static constexpr int maxTaps = latencyFrames * maxFactor + 1; // 2049, the longest filter
    static constexpr int upRingFrames = latencyFrames + 1;        // base-rate frames the longest branch reaches
    static constexpr double defaultCutoff = 0.47;                 // times the base rate, at every factor

    // Picks the factor (the next power of two, 1 to 16), designs both filters and clears the rings.
    void design(int requestedFactor, double cutoff);

    // Clears both rings and write positions.
    void reset();

    // One base-rate frame through interpolation, the wet step of each channel at every phase, and
    // decimation. Returns the wet pair of the frame 128 frames back. For factor above 1 only.
    void processFrame(double left, double right, CoreChannel (&channels)[2], int numChannels,
                      double inputGain, double coreDrive, double outputScale, double& wetLeft, double& wetRight);

    int getFactor() const { return factor; }
    int getNumTaps() const { return numTaps; }
    const double* getDecimationCoefficients() const { return decimCoeffs; }
    const double* getInterpolationCoefficients() const { return interpCoeffs; }

private:
    static constexpr int decimBlockFrames = 16; // frames per partial-sum block
    static constexpr int decimPaddedTaps = (maxTaps + decimBlockFrames - 1) / decimBlockFrames * decimBlockFrames;

    int factor = 1;
    int numTaps = 1;
    std::uint64_t upWritePos = 0;   // logical slot of the newest input frame, 0 to 128
    std::uint64_t downWritePos = 0; // logical slot of the newest wet pair, 0 to 2048
    double decimCoeffs[maxTaps] = {};
    double interpCoeffs[maxTaps] = {};

    // interpCoeffs rearranged by branch: polyphase[j][s] = interpCoeffs[s + j * F], 0 past the filter.
    alignas(64) double polyphase[upRingFrames][maxFactor] = {};
    // decimCoeffs with each coefficient twice (left and right lane), zero-padded to whole blocks.
    alignas(64) double decimPairs[2 * decimPaddedTaps] = {};

    // Interleaved (left, right) frames; physical index = ring length - 1 - logical slot, written twice.
    alignas(64) double upRing[2 * 2 * upRingFrames] = {};
    alignas(64) double downRing[2 * (2 * maxTaps + decimBlockFrames)] = {};
};
