#include "CoreChannel.h"

#include "PowerWithFma.h"
#include "WideSoftClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double materialFactors[3] = { 1.0, 1.15, 1.3 }; // Nickel, Alloy, Steel

constexpr double dcCornerRadians = 5.497787143782138; // 1.75 * pi: a 1.75 Hz corner, prewarped
} // namespace

void CoreChannel::loadConstants(int core)
{
    // The member initialisers hold the material model; only the time constant is scaled per material.
    const CoreChannel model;
    const double factor = core == 0 ? materialFactors[0] : (core == 1 ? materialFactors[1] : materialFactors[2]);
    clipLevel = model.clipLevel;
    clipKnee = model.clipKnee;
    clipAsymmetry = model.clipAsymmetry;
    coreTimeConstant = factor * model.coreTimeConstant;
    curveLinear = model.curveLinear;
    curveScale = model.curveScale;
    curveExponent = model.curveExponent;
    curveCubic = model.curveCubic;
    curveCubicOffset = model.curveCubicOffset;
    memoValid = false;
    negligiblePowerBase = negligibleBaseFor(curveLinear, curveScale, curveExponent);
    clipSettings = clipSettingsFor(clipLevel, clipKnee, clipAsymmetry);
    updateStepFactor();
}

CoreChannel::ClipSettings CoreChannel::clipSettingsFor(double level, double knee, double asymmetry)
{
    ClipSettings settings {};
    settings.knee = knee > minClipKnee ? knee : minClipKnee;
    const double sigma[2] = { 1.0, -1.0 };
    for (int side = 0; side < 2; ++side)
    {
        settings.threshold[side] = (sigma[side] * asymmetry + 1.0) * level;
        settings.linearLimit[side] = settings.threshold[side] - linearKneeWidths * settings.knee;
    }
    return settings;
}

double CoreChannel::negligibleBaseFor(double linear, double scale, double exponent)
{
    // The power term enters the slope as scale * exponent * q next to `linear`, and the curve as
    // scale * |y| * q next to linear * y. Both vanish in the rounding when scale * exponent * q stays
    // below a quarter ulp of `linear`, that is below linear * 2^-55; a base half the size of the one that
    // reaches that bound keeps a wide margin (the power falls by 2^(exponent - 1) when the base halves).
    if (! (exponent > 2.0 && scale > 0.0 && linear > 0.0))
        return 0.0;
    const double powerBound = linear / (scale * exponent) * std::ldexp(1.0, -55);
    return 0.5 * std::pow(powerBound, 1.0 / (exponent - 1.0));
}

void CoreChannel::setWideKernels(bool enabled)
{
    wideKernels = enabled;
    memoValid = false;
}

void CoreChannel::updateStepFactor()
{
    const double r = coreTimeConstant > minCoreTimeConstant ? coreTimeConstant : minCoreTimeConstant;
    stepFactor = (samplePeriod * 0.5) / r;
}

void CoreChannel::setWorkingRate(double workingRate)
{
    samplePeriod = 1.0 / workingRate;
    const double w = std::tan(dcCornerRadians / workingRate);
    dcB0 = 1.0 / (w + 1.0);
    dcA1 = (1.0 - w) / (w + 1.0);
    updateStepFactor();
}

void CoreChannel::resetState()
{
    flux = 0.0;
    previousInput = 0.0;
    previousCurrent = 0.0;
    dcPreviousInput = 0.0;
    dcPreviousOutput = 0.0;
}

namespace
{
constexpr int clipLanes = 4; // clipper solves interleaved per group

// One safeguarded Newton step for a residual g that rises with y: the bracket closes on the side of y
// that g points to, and a step that does not land strictly inside the bracket (also one that is not
// finite) is replaced by the bracket's midpoint.
inline void bracketedNewtonStep(double& y, double& lo, double& hi, double g, double derivative)
{
    if (g > 0.0)
        hi = y;
    else
        lo = y;
    y = y - g / derivative;
    if (! (y > lo && y < hi))
        y = (hi + lo) * 0.5;
}

// Clips n (at most `lanes`) values in place. The Newton solves of the lanes are independent; they run
// interleaved only so that their latencies overlap. Each lane follows exactly the scalar iteration.
template <int lanes>
void clipGroup(const CoreChannel& c, double* x, int n)
{
    const CoreChannel::ClipSettings& settings = c.getClipSettings();
    const double s = settings.knee;
    double sigma[lanes] = {}, a[lanes] = {}, t[lanes] = {}, lo[lanes] = {}, hi[lanes] = {}, y[lanes] = {};
    double tolerance[lanes] = {};
    bool clipped[lanes];
    bool active[lanes];
    int remaining = 0;

    for (int i = 0; i < lanes; ++i)
    {
        clipped[i] = false;
        active[i] = false;
        if (i >= n)
            continue;
        const int side = x[i] < 0.0 ? 1 : 0;
        sigma[i] = side == 1 ? -1.0 : 1.0;
        a[i] = std::fabs(x[i]);
        t[i] = settings.threshold[side];
        if (settings.linearLimit[side] > a[i])
            continue; // below the knee: the identity

        // Solve y + s * exp((y - T) / s) = A for y in [0, A]: Newton inside a bracket.
        clipped[i] = active[i] = true;
        ++remaining;
        lo[i] = 0.0;
        hi[i] = a[i];
        y[i] = std::min(s * std::log1p(a[i] / s) + t[i], a[i]);
        tolerance[i] = (a[i] + 1.0) * CoreChannel::clipRelativeTolerance;
    }

    for (int iteration = 0; iteration < CoreChannel::clipIterations && remaining > 0; ++iteration)
        for (int i = 0; i < lanes; ++i)
        {
            if (! active[i])
                continue;
            const double e = std::exp(std::min((y[i] - t[i]) / s, CoreChannel::maxKneeExponent)) * s;
            const double g = (e + y[i]) - a[i];
            if (std::fabs(g) <= tolerance[i])
            {
                active[i] = false;
                --remaining;
                continue;
            }
            bracketedNewtonStep(y[i], lo[i], hi[i], g, e / s + 1.0);
        }

    for (int i = 0; i < n; ++i)
        if (clipped[i])
            x[i] = sigma[i] * y[i]; // the last estimate, whether or not the tolerance was met
}

// One implicit core step for `lanes` channels in lockstep; each lane follows exactly the scalar
// iteration. The new flux y solves y + k f(y) = target; the left side rises strictly through 0, so y
// lies in [0, target].
template <int lanes>
void coreGroup(CoreChannel* const* channels, const double* x, double* out)
{
    double k[lanes] = {}, target[lanes] = {}, lo[lanes] = {}, hi[lanes] = {}, y[lanes] = {};
    bool active[lanes];
    int remaining = lanes;

    for (int i = 0; i < lanes; ++i)
    {
        const CoreChannel& c = *channels[i];
        k[i] = c.getStepFactor();
        target[i] = ((x[i] + c.previousInput) - c.previousCurrent) * k[i] + c.flux;
        hi[i] = std::max(target[i], 0.0);
        lo[i] = std::min(target[i], 0.0);
        y[i] = std::min(std::max(c.flux, lo[i]), hi[i]);
        active[i] = true;
    }

    // Each iteration evaluates the curve of every lane first, so the lanes' power functions run side by side.
    double f[lanes] = {};
    double slope[lanes] = {};
    for (int iteration = 0; iteration < CoreChannel::coreIterations && remaining > 0; ++iteration)
    {
        for (int i = 0; i < lanes; ++i)
            if (active[i])
                f[i] = channels[i]->cachedCoreCurve(y[i], slope[i]);
        for (int i = 0; i < lanes; ++i)
        {
            if (! active[i])
                continue;
            const double g = (f[i] * k[i] + y[i]) - target[i];
            if (std::fabs(g) < CoreChannel::coreTolerance)
            {
                active[i] = false;
                --remaining;
                continue;
            }
            bracketedNewtonStep(y[i], lo[i], hi[i], g, slope[i] * k[i] + 1.0);
        }
    }

    for (int i = 0; i < lanes; ++i)
        f[i] = channels[i]->cachedCoreCurve(y[i], slope[i]);
    for (int i = 0; i < lanes; ++i)
    {
        CoreChannel& c = *channels[i];
        c.previousInput = x[i];
        c.flux = y[i];
        c.previousCurrent = f[i];
        out[i] = x[i] - f[i];
    }
}
} // namespace

double CoreChannel::softClip(double x) const
{
    clipGroup<1>(*this, &x, 1);
    return x;
}

void CoreChannel::softClipBlock(double* values, int count) const
{
    if (wideKernels)
    {
        softClipWide(*this, values, nullptr, count);
        return;
    }
    for (int i = 0; i < count; i += clipLanes)
        clipGroup<clipLanes>(*this, values + i, std::min(clipLanes, count - i));
}

void CoreChannel::softClipBlockPair(const CoreChannel& left, const CoreChannel& right, double* leftValues,
                                    double* rightValues, int count)
{
    const bool sameClipper = left.clipLevel == right.clipLevel && left.clipKnee == right.clipKnee
                             && left.clipAsymmetry == right.clipAsymmetry;
    if (left.wideKernels && right.wideKernels && sameClipper)
    {
        softClipWide(left, leftValues, rightValues, count);
        return;
    }
    left.softClipBlock(leftValues, count);
    right.softClipBlock(rightValues, count);
}

double CoreChannel::coreCurve(double y, double& slope) const
{
    const double p = curveExponent;
    const double c1 = curveLinear;
    const double c2 = curveScale;
    const double c3 = curveCubic;
    const double b = curveCubicOffset;

    const double a = std::fabs(y);
    const double bounded = std::min(a, powerLawLimit);
    const double q = bounded < negligiblePowerBase ? 0.0
                     : wideKernels                   ? powerWithFma(bounded, p - 1.0)
                                                     : std::pow(bounded, p - 1.0);

    const double power = std::copysign(c2 * bounded * q + (a - bounded) * (c2 * p * q), y);
    const double f = (power + c1 * y) + (c3 * y) * ((3.0 * y * b + y * y) + 3.0 * b * b);
    slope = 3.0 * c3 * (y + b) * (y + b) + (c1 + c2 * p * q);
    return f;
}

double CoreChannel::cachedCoreCurve(double y, double& slope)
{
    // Compared bit for bit, so -0 and +0 stay apart.
    if (memoValid && std::memcmp(&y, &memoFlux, sizeof y) == 0)
    {
        slope = memoSlope;
        return memoCurrent;
    }
    // Returned from registers, not read back from the memo just written.
    const double current = coreCurve(y, slope);
    memoFlux = y;
    memoCurrent = current;
    memoSlope = slope;
    memoValid = true;
    return current;
}

double CoreChannel::processCore(double x)
{
    CoreChannel* const self[1] = { this };
    double out = 0.0;
    coreGroup<1>(self, &x, &out);
    return out;
}

double CoreChannel::blockDc(double coreOutput, double coreDrive, double outputScale)
{
    const double e = coreOutput / coreDrive;
    const double h = (e - dcPreviousInput) * dcB0 + dcA1 * dcPreviousOutput;
    dcPreviousInput = e;
    dcPreviousOutput = h;
    return h * outputScale;
}

double CoreChannel::processClipped(double clipped, double coreDrive, double outputScale)
{
    return blockDc(processCore(clipped * coreDrive), coreDrive, outputScale);
}

double CoreChannel::processWet(double input, double inputGain, double coreDrive, double outputScale)
{
    return processClipped(softClip(input * inputGain), coreDrive, outputScale);
}

void CoreChannel::processClippedPair(CoreChannel& left, CoreChannel& right, double clippedLeft, double clippedRight,
                                     double coreDrive, double outputScale, double& wetLeft, double& wetRight)
{
    CoreChannel* const pair[2] = { &left, &right };
    const double x[2] = { clippedLeft * coreDrive, clippedRight * coreDrive };
    double out[2];
    coreGroup<2>(pair, x, out);
    wetLeft = left.blockDc(out[0], coreDrive, outputScale);
    wetRight = right.blockDc(out[1], coreDrive, outputScale);
}

void CoreChannel::scaleAndClipFrame(const CoreChannel* channels, int numChannels, double inputGain, double* left,
                                    double* right, int count)
{
    for (int i = 0; i < count; ++i)
        left[i] *= inputGain;
    if (numChannels == 1)
    {
        channels[0].softClipBlock(left, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        right[i] *= inputGain;
    softClipBlockPair(channels[0], channels[1], left, right, count);
}
