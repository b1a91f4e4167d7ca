#pragma once

#include "CoreChannel.h"

#include <cstdint>

// Linear-phase FIR oversampling around the wet step: a Blackman-windowed sinc of 128 * F + 1 taps,
// scaled by F for the polyphase interpolation and to unity DC gain for the decimation. The two filter
// delays add up to exactly 128 base-rate frames at every factor. Factor 1 runs no filter.
//
// The rings hold one lane each, newest-first and twice over (each value written at p and p + ring
// length), so every filter reads one straight run of memory from the newest value back.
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
    // The filter kernels are the wide ones when channel 0 uses wide kernels.
    void processFrame(double left, double right, CoreChannel (&channels)[2], int numChannels,
                      double inputGain, double coreDrive, double outputScale, double& wetLeft, double& wetRight);

    int getFactor() const { return factor; }
    int getNumTaps() const { return numTaps; }
    const double* getDecimationCoefficients() const { return decimCoeffs; }
    // The interpolation filter: the decimation filter scaled by the factor (i below maxTaps).
    double getInterpolationCoefficient(int i) const { return factor * decimCoeffs[i]; }

private:
    static constexpr int phases = maxFactor;
    static constexpr int blockTaps = 16; // the filter kernels sum in blocks of this many taps
    static constexpr int paddedTaps = (maxTaps + blockTaps - 1) / blockTaps * blockTaps;
    static constexpr int upRingLength = 2 * upRingFrames;          // each frame stored twice
    static constexpr int downRingLength = 2 * maxTaps + blockTaps; // each pair stored twice, plus padding

    int factor = 1;
    int numTaps = 1;
    int decimTaps = blockTaps; // numTaps rounded up to whole blocks, as the decimation sums them
    std::uint64_t upWritePos = 0;   // logical slot of the newest input frame, 0 to 128
    std::uint64_t downWritePos = 0; // logical slot of the newest wet pair, 0 to 2048
    alignas(64) double decimCoeffs[paddedTaps] = {}; // zero past numTaps

    // The interpolation filter by branch: polyphase[j][s] = F * decimCoeffs[s + j * F], 0 past the filter
    // and for s >= F.
    alignas(64) double polyphase[upRingFrames][phases] = {};

    // Newest-first rings, one per lane: the value k slots back from the newest sits k entries after it.
    alignas(64) double upLeft[upRingLength] = {};
    alignas(64) double upRight[upRingLength] = {};
    alignas(64) double downLeft[downRingLength] = {};
    alignas(64) double downRight[downRingLength] = {};
};
