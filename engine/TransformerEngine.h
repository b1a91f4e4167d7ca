#pragma once

#include "CoreChannel.h"
#include "EngineParameters.h"
#include "Oversampler.h"

#include <cstdint>
#include <type_traits>

// The whole signal path as one plain object: parameter targets and smoothing, the oversampled wet path,
// the 128-frame dry alignment, mix, bypass crossfade and the fade that covers a change of core material.
// Holds every buffer by value; no operation allocates.
class TransformerEngine
{
public:
    static constexpr int latencyFrames = Oversampler::latencyFrames;

    void setParameters(const EngineParameters& targets);
    void prepare(double sampleRate, int numChannels, int oversamplingOverride);
    void reset();
    void processSample(double& left, double& right);

    bool isPrepared() const { return prepared; }
    double getSampleRate() const { return sampleRate; }
    int getNumChannels() const { return numChannels; }
    int getOversamplingFactor() const { return oversamplingFactor; }
    double getTargetDrive() const { return targetDrive; }
    int getTargetCore() const { return targetCore; }
    double getTargetMix() const { return targetMix; }
    bool getTargetBypass() const { return targetBypass; }
    double getSmoothedDrive() const { return smoothedDrive; }
    double getSmoothedMix() const { return smoothedMix; }
    double getBypassMix() const { return bypassMix; }
    double getCoreFade() const { return coreFade; }
    int getActiveCore() const { return activeCore; }
    int getCoreHold() const { return coreHold; }
    double getLastInputGain() const { return frameGains.inputGain; }
    double getLastCoreDrive() const { return frameGains.coreDrive; }
    double getSmoothCoeff() const { return smoothCoeff; }
    double getRampStep() const { return rampStep; }
    const CoreChannel& getChannel(int index) const { return channels[index]; }
    const Oversampler& getOversampler() const { return oversampler; }

private:
    void loadCoreConstants();

    CoreChannel channels[2];
    Oversampler oversampler;
    double dryDelay[2][latencyFrames] = {};
    double wetDelay[2][latencyFrames] = {};
    double targetDrive = 0.25;
    int targetCore = 0;
    double targetMix = 1.0;
    bool targetBypass = false;
    double sampleRate = 48000.0;
    double smoothCoeff = 0.0;
    double rampStep = 0.0;
    double smoothedDrive = 0.25;
    double smoothedMix = 1.0;
    double bypassMix = 0.0;
    double coreFade = 1.0;
    int numChannels = 2;
    int oversamplingFactor = 16;
    int activeCore = 0;
    int coreHold = 0;
    std::uint64_t delayPos = 0;
    bool prepared = false;

    // G, M and K of the last frame and the smoothed drive and core they were computed for. After a reset,
    // G and M of the target drive (with valid false): the gains a first frame's rescale compares against.
    struct FrameGains
    {
        double drive = 0.0;
        int core = 0;
        double inputGain = 1.0;
        double coreDrive = 1.0;
        double outputScale = 1.0;
        bool valid = false;
    } frameGains;
};

static_assert(std::is_trivially_destructible<TransformerEngine>::value, "the engine must not need a destructor");
