/*
 * Turns the drive control into a linear input gain (a cubic Hermite spline in dB through six
 * knots), a quartic core drive and a per-core output compensation in dB read from a table. Each
 * function first passes the drive through guardDrive, which clamps it to 0..1 and treats a
 * non-finite drive as 0.25.
 */
#include "DriveCurves.h"

#include <cmath>

namespace
{
constexpr double guardDefaultDrive = 0.25; // a drive that is not finite counts as the default

struct GainKnot
{
    double drive;
    double gainDb;
    double slopeDbPerDrive; // given per knot, not derived from the neighbours
};

constexpr int numGainKnots = 6;
constexpr GainKnot gainKnots[numGainKnots] = {
    { 0.0, -48.0, 90.0 }, { 0.2, -30.0, 80.0 }, { 0.5, -8.0, 42.0 },
    { 0.7, -2.0, 24.0 },  { 0.8, 0.0, 30.0 },   { 1.0, 14.0, 90.0 },
};

// NaN and both infinities map to 0.25, so positive infinity does not clamp to 1.
double guardDrive(double drive)
{
    if (! std::isfinite(drive))
        return guardDefaultDrive;
    return drive < 0.0 ? 0.0 : (drive > 1.0 ? 1.0 : drive);
}
} // namespace

const double compensationDb[compensationCores][compensationColumns] = {
    { 0.002955226, 0.0029552414, 0.0029552687, 0.0029553173, 0.0029554039, 0.0029555794, 0.0029560011,
      0.002957138, 0.0029605059, 0.0029707427, 0.0030452353, 0.0051683833, 0.0191556026, 0.0717684247,
      0.209442454, 0.4296039322, 0.7976086163, 1.6128961985, 3.1843908474, 5.6736927534, 8.9509747065 },
    { 0.0027119739, 0.0027119828, 0.0027119988, 0.0027120269, 0.0027120767, 0.0027121766, 0.0027124125,
      0.002713034, 0.002714828, 0.0027201601, 0.0027805102, 0.0048661743, 0.0180327597, 0.060304578,
      0.1733276422, 0.3541370139, 0.67897698, 1.4436001352, 2.9882237925, 5.4756689387, 8.7599903143 },
    { 0.0025466481, 0.0025466535, 0.0025466631, 0.0025466799, 0.0025467095, 0.0025467683, 0.0025469054,
      0.0025472596, 0.0025482596, 0.0025511733, 0.0026046878, 0.004672043, 0.017717785, 0.0549718766,
      0.1501875771, 0.3059110749, 0.5914627358, 1.3110201575, 2.8278857983, 5.3117369941, 8.5989593525 },
};

double driveToInputGain(double drive)
{
    const double d = guardDrive(drive);

    // A drive on a knot belongs to the segment that ends there.
    int i = 0;
    // Moves past each knot the drive exceeds and stops at segment 4 (0.8 to 1) at the latest; d =
    // 0.5 stops in segment 1 (0.2 to 0.5), since 0.5 is not above 0.5.
    while (i < numGainKnots - 2 && d > gainKnots[i + 1].drive)
        ++i;

    const double x0 = gainKnots[i].drive, y0 = gainKnots[i].gainDb, m0 = gainKnots[i].slopeDbPerDrive;
    const double x1 = gainKnots[i + 1].drive, y1 = gainKnots[i + 1].gainDb, m1 = gainKnots[i + 1].slopeDbPerDrive;
    const double h = x1 - x0;
    const double t = (d - x0) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;

    // Hermite basis with the tangents scaled by the segment width h: t = 0 gives y0 and t = 1
    // gives y1, so d = 0.8 gives db = 0, a gain of 1.
    const double db = (((t3 - (t2 + t2) + t) * h * m0 + ((t3 + t3) - t2 * 3.0 + 1.0) * y0)
                       + (t2 * 3.0 - (t3 + t3)) * y1)
                      + (t3 - t2) * h * m1;
    return std::pow(10.0, db / 20.0);
}

double driveToCoreDrive(double drive)
{
    const double r = guardDrive(drive) / 0.8;
    // At drive 1, r = 1.25 and r^4 is about 2.441, so the result is about 2.369.
    return (((r * 0.95) * r) * r) * r + 0.05;
}

double driveToCompensationDb(int core, double drive)
{
    const double x = guardDrive(drive) * 20.0;
    int i = static_cast<int>(x);
    // Clamping i to 19 keeps i + 1 inside the row at drive 1, where x = 20 and a weight of 1 picks
    // column 20; drive 0.525 gives x = 10.5, halfway between columns 10 and 11.
    if (i > compensationColumns - 2)
        i = compensationColumns - 2;
    const int row = core < 0 ? 0 : (core > compensationCores - 1 ? compensationCores - 1 : core);
    const double* c = compensationDb[row];
    return (x - i) * (c[i + 1] - c[i]) + c[i];
}
