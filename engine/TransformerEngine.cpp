/*
 * Runs a stereo or mono signal through a saturating core one frame at a time, a fixed
 * latencyFrames behind its input. setParameters clamps the targets; prepare fixes rate, channels
 * and oversampling, derives the smoothing and ramp rates and ends in reset, which snaps every
 * smoothed value to its target and clears all state. processSample then eases drive, mix, bypass
 * and the core fade toward their targets, recomputes gains only when drive or core moved, and
 * blends the wet path with the delayed dry input.
 */
#include "TransformerEngine.h"

#include "CpuFeatures.h"
#include "DriveCurves.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double defaultDrive = 0.25;
constexpr double defaultMix = 1.0;
constexpr double defaultSampleRate = 48000.0;
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 768000.0;
constexpr double maxInputMagnitude = 32.0;
constexpr int numCores = 3;

constexpr double smoothingSeconds = 0.02; // drive and mix smoother time constant
constexpr double rampSeconds = 0.005;     // bypass crossfade and core fade length
constexpr double snapDistance = 1e-12;    // a smoother this close to its target lands on it exactly

// Higher rates request smaller factors, keeping the working rate in one band: 44100 asks for 16
// (705600 Hz), 96000 for 8 (768000 Hz), 768000 for 1.
int factorForRate(double rate)
{
    if (rate < 88200.0)
        return 16;
    if (rate < 176400.0)
        return 8;
    if (rate < 352800.0)
        return 4;
    if (rate < 705600.0)
        return 2;
    return 1;
}

double guardSample(double x)
{
    if (! std::isfinite(x))
        return 0.0;
    return std::min(std::max(x, -maxInputMagnitude), maxInputMagnitude);
}

void smoothToward(double& smoothed, double target, double coeff)
{
    // The snap makes the smoothed value equal its target exactly once settled, which is what lets
    // the gain cache in processSample match and skip recomputing.
    if (std::fabs(smoothed - target) < snapDistance)
        smoothed = target;
    else
        smoothed = (target - smoothed) * coeff + smoothed;
}
} // namespace

void TransformerEngine::setParameters(const EngineParameters& targets)
{
    targetDrive = std::isfinite(targets.drive) ? std::min(std::max(targets.drive, 0.0), 1.0) : defaultDrive;
    targetCore = std::min(std::max(targets.core, 0), numCores - 1);
    // Any non-finite mix, minus infinity included, gives full wet; only finite values below zero
    // give fully dry.
    if (! std::isfinite(targets.mix) || targets.mix > 1.0)
        targetMix = defaultMix;
    else if (targets.mix < 0.0)
        targetMix = 0.0;
    else
        targetMix = targets.mix;
    targetBypass = targets.bypass;
}

void TransformerEngine::prepare(double newSampleRate, int newNumChannels, int oversamplingOverride)
{
    sampleRate = std::isfinite(newSampleRate) ? std::min(std::max(newSampleRate, minSampleRate), maxSampleRate)
                                              : defaultSampleRate;
    numChannels = std::min(std::max(newNumChannels, 1), 2);

    // A positive override is requested as given; zero or less uses the rate table. The factor read
    // back from the oversampler sets the working rate.
    const int requested = oversamplingOverride > 0 ? oversamplingOverride : factorForRate(sampleRate);
    oversampler.design(requested, Oversampler::defaultCutoff);
    oversamplingFactor = oversampler.getFactor();

    for (CoreChannel& channel : channels)
    {
        channel.setWorkingRate(oversamplingFactor * sampleRate);
        channel.resetState();
    }

    // The one processor check; the channels carry its answer to the clipper, the core curve and the
    // oversampler's filters.
    const bool wide = hasAvx2AndFma();
    for (CoreChannel& channel : channels)
        channel.setWideKernels(wide);

    // One-pole coefficient for a 20 ms time constant: at 48000 Hz the constant spans 960 frames,
    // giving about 0.00104 per frame.
    smoothCoeff = 1.0 - std::exp(-1.0 / (sampleRate * smoothingSeconds));
    // Linear ramp increment: at 48000 Hz a full 0-to-1 bypass or core fade takes 240 frames.
    rampStep = 1.0 / (sampleRate * rampSeconds);

    prepared = true;
    reset();
}

void TransformerEngine::reset()
{
    activeCore = targetCore;
    loadCoreConstants();

    for (CoreChannel& channel : channels)
        channel.resetState();
    oversampler.reset();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < latencyFrames; ++i)
        {
            dryDelay[c][i] = 0.0;
            wetDelay[c][i] = 0.0;
        }

    smoothedDrive = targetDrive;
    delayPos = 0;
    smoothedMix = targetMix;

    // Seeded with the target drive's gains and marked invalid; since smoothed drive also sits at
    // the target, the first frame's recompute finds equal gains and rescales nothing.
    frameGains.inputGain = driveToInputGain(targetDrive);
    frameGains.coreDrive = driveToCoreDrive(targetDrive);

    bypassMix = targetBypass ? 1.0 : 0.0;
    coreHold = 0;
    coreFade = 1.0;
    frameGains.valid = false;
}

void TransformerEngine::loadCoreConstants()
{
    for (CoreChannel& channel : channels)
        channel.loadConstants(activeCore);
}

void TransformerEngine::processSample(double& left, double& right)
{
    if (! prepared)
    {
        left = 0.0;
        right = 0.0;
        return;
    }

    // Input guard.
    const double inL = guardSample(left);
    left = inL;
    const double inR = numChannels == 1 ? inL : guardSample(right);
    right = inR;

    // Dry delay: the input of 128 frames ago comes out, this frame's goes in.
    const double dL = dryDelay[0][delayPos];
    const double dR = dryDelay[1][delayPos];
    dryDelay[0][delayPos] = inL;
    dryDelay[1][delayPos] = inR;

    smoothToward(smoothedDrive, targetDrive, smoothCoeff);
    smoothToward(smoothedMix, targetMix, smoothCoeff);

    const double bypassTarget = targetBypass ? 1.0 : 0.0;
    if (bypassTarget > bypassMix)
        bypassMix = std::min(bypassMix + rampStep, bypassTarget);
    else
        bypassMix = std::max(bypassMix - rampStep, bypassTarget);

    // Core change: fade the wet path out, switch, hold until the filters have flushed, fade back in.
    if (activeCore != targetCore)
    {
        // Fading out by rampStep per frame; if the target returns to the active core before zero,
        // the branches below fade back in without switching.
        coreFade = std::max(coreFade - rampStep, 0.0);
        if (coreFade == 0.0)
        {
            activeCore = targetCore;
            loadCoreConstants();
            // At 48000 Hz the hold is 240 frames plus latencyFrames, counted down one per frame
            // before the fade-in starts.
            coreHold = static_cast<int>(std::ceil(sampleRate * rampSeconds)) + latencyFrames;
        }
    }
    else if (coreHold > 0)
    {
        --coreHold;
    }
    else
    {
        coreFade = std::min(coreFade + rampStep, 1.0);
    }

    // Gain staging. Once the smoothed drive has settled the curves give what they gave the frame before:
    // reuse that. Gains reused are the last frame's, so only new gains can call for a rescale.
    if (! frameGains.valid || frameGains.drive != smoothedDrive || frameGains.core != activeCore)
    {
        const double newInputGain = driveToInputGain(smoothedDrive);
        const double newCoreDrive = driveToCoreDrive(smoothedDrive);

        // When the gains fall, the states shrink with them so the core does not ring out loud.
        const double lastInputGain = frameGains.inputGain;
        const double lastCoreDrive = frameGains.coreDrive;
        if (newInputGain != lastInputGain || newCoreDrive != lastCoreDrive)
        {
            // Ratios are capped at 1, so states only shrink: halving inputGain times coreDrive
            // halves flux and the previous input and current; rising gains leave them alone. The
            // DC states follow input gain only.
            const double rGM = std::min((newCoreDrive * newInputGain) / (lastInputGain * lastCoreDrive), 1.0);
            const double rG = std::min(newInputGain / lastInputGain, 1.0);
            for (CoreChannel& channel : channels)
            {
                channel.flux *= rGM;
                channel.previousInput *= rGM;
                channel.previousCurrent *= rGM;
                channel.dcPreviousInput *= rG;
                channel.dcPreviousOutput *= rG;
            }
        }

        frameGains.inputGain = newInputGain;
        frameGains.coreDrive = newCoreDrive;
        // Compensation in dB becomes linear and is divided by the input gain, undoing it at the
        // output: 0 dB with an input gain of 2 gives 0.5.
        frameGains.outputScale =
            std::pow(10.0, driveToCompensationDb(activeCore, smoothedDrive) / 20.0) / newInputGain;
        frameGains.drive = smoothedDrive;
        frameGains.core = activeCore;
        frameGains.valid = true;
    }
    const double inputGain = frameGains.inputGain;
    const double coreDrive = frameGains.coreDrive;
    const double outputScale = frameGains.outputScale;

    // Wet pair, 128 frames late like the dry pair.
    double wL = 0.0;
    double wR = 0.0;
    if (oversamplingFactor > 1)
    {
        oversampler.processFrame(inL, inR, channels, numChannels, inputGain, coreDrive, outputScale, wL, wR);
    }
    else
    {
        // The oversampler's wet step for a single phase.
        double clippedL = inL;
        double clippedR = inR;
        CoreChannel::scaleAndClipFrame(channels, numChannels, inputGain, &clippedL, &clippedR, 1);
        double nowL = 0.0;
        double nowR = 0.0;
        CoreChannel::processClippedFrame(channels, numChannels, clippedL, clippedR, coreDrive, outputScale, nowL, nowR);
        // Without oversampling, this path keeps its own latencyFrames delay so the wet pair stays
        // aligned with the dry pair.
        wL = wetDelay[0][delayPos];
        wR = wetDelay[1][delayPos];
        wetDelay[0][delayPos] = nowL;
        wetDelay[1][delayPos] = nowR;
    }

    delayPos = (delayPos + 1) % latencyFrames;

    // While a core change fades, g takes the wet share down toward plain dry.
    const double g = coreFade * smoothedMix;
    const double mL = (wL - dL) * g + dL;
    const double mR = (wR - dR) * g + dR;

    double outL = dL;
    double outR = dR;
    // Fully bypassed output is the delayed dry input untouched, with none of the wet arithmetic in
    // it.
    if (bypassMix != 1.0)
    {
        outL = (dL - mL) * bypassMix + mL;
        outR = (dR - mR) * bypassMix + mR;
    }

    left = std::isfinite(outL) ? outL : 0.0;
    right = std::isfinite(outR) ? outR : 0.0;
}
