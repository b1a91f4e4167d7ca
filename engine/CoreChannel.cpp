#include "CoreChannel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double materialFactors[3] = { 1.0, 1.15, 1.3 };       // Nickel, Alloy, Steel

constexpr double dcCornerRadians = 5.497787143782138; // 1.75 * pi: a 1.75 Hz corner, prewarped

constexpr double minClipKnee = 1e-5;
constexpr double linearKneeWidths = 25.0; // below T - 25 s the clipper is the identity
constexpr double maxKneeExponent = 60.0;
constexpr int clipIterations = 20;
constexpr double clipRelativeTolerance = 1e-12;

constexpr double powerLawLimit = 4.0; // beyond |flux| 4 the power term continues along its tangent
constexpr double minCoreTimeConstant = 1e-7;
constexpr int coreIterations = 24;
constexpr double coreTolerance = 1e-12;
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
}

void CoreChannel::setWorkingRate(double workingRate)
{
    samplePeriod = 1.0 / workingRate;
    const double w = std::tan(dcCornerRadians / workingRate);
    dcB0 = 1.0 / (w + 1.0);
    dcA1 = (1.0 - w) / (w + 1.0);
}

void CoreChannel::resetState()
{
    flux = 0.0;
    previousInput = 0.0;
    previousCurrent = 0.0;
    dcPreviousInput = 0.0;
    dcPreviousOutput = 0.0;
}

double CoreChannel::softClip(double x) const
{
    const double sigma = x < 0.0 ? -1.0 : 1.0;
    const double a = std::fabs(x);
    const double threshold = (sigma * clipAsymmetry + 1.0) * clipLevel;
    const double s = clipKnee > minClipKnee ? clipKnee : minClipKnee;

    if (threshold - linearKneeWidths * s > a)
        return x;

    // Solve y + s * exp((y - T) / s) = A for y in [0, A]: Newton inside a bracket.
    double lo = 0.0;
    double hi = a;
    double y = std::min(s * std::log1p(a / s) + threshold, a);
    const double tolerance = (a + 1.0) * clipRelativeTolerance;

    for (int i = 0; i < clipIterations; ++i)
    {
        const double e = std::exp(std::min((y - threshold) / s, maxKneeExponent)) * s;
        const double g = (e + y) - a;
        if (std::fabs(g) <= tolerance)
            break;
        if (g > 0.0)
            hi = y;
        else
            lo = y;
        y = y - g / (e / s + 1.0);
        if (! (y > lo && y < hi))
            y = (hi + lo) * 0.5;
    }
    return sigma * y;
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
    const double q = std::pow(bounded, p - 1.0);

    const double power = std::copysign(c2 * bounded * q + (a - bounded) * (c2 * p * q), y);
    const double f = (power + c1 * y) + (c3 * y) * ((3.0 * y * b + y * y) + 3.0 * b * b);
    slope = 3.0 * c3 * (y + b) * (y + b) + (c1 + c2 * p * q);
    return f;
}

double CoreChannel::processCore(double x)
{
    const double r = coreTimeConstant > minCoreTimeConstant ? coreTimeConstant : minCoreTimeConstant;
    const double k = (samplePeriod * 0.5) / r;

    // The new flux y solves y + k f(y) = target; the left side rises strictly through 0, so y lies in [0, target].
    const double target = ((x + previousInput) - previousCurrent) * k + flux;
    double hi = std::max(target, 0.0);
    double lo = std::min(target, 0.0);
    double y = std::min(std::max(flux, lo), hi);

    for (int i = 0; i < coreIterations; ++i)
    {
        double slope = 0.0;
        const double f = coreCurve(y, slope);
        const double g = (f * k + y) - target;
        if (std::fabs(g) < coreTolerance)
            break;
        if (g > 0.0)
            hi = y;
        else
            lo = y;
        y = y - g / (slope * k + 1.0);
        if (! std::isfinite(y) || ! (y > lo && y < hi))
            y = (hi + lo) * 0.5;
    }

    double slope = 0.0;
    const double f = coreCurve(y, slope);
    previousInput = x;
    flux = y;
    previousCurrent = f;
    return x - f;
}

double CoreChannel::processWet(double input, double inputGain, double coreDrive, double outputScale)
{
    const double u = softClip(input * inputGain);
    const double c = processCore(u * coreDrive);
    const double e = c / coreDrive;
    const double h = (e - dcPreviousInput) * dcB0 + dcA1 * dcPreviousOutput;
    dcPreviousInput = e;
    dcPreviousOutput = h;
    return h * outputScale;
}
