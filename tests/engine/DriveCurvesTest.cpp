/*
 * Checks the drive mappings. driveToInputGain has a dB value that follows Hermite segments through
 * knots at 0, 0.2, 0.5, 0.7, 0.8 and 1, and driveToCoreDrive maps the same drive.
 * driveToCompensationDb reads a per-core table with a column every 0.05 of drive. The tests fix
 * knot values and slopes, continuity and rise, the handling of non-finite and out-of-range drives,
 * and the table's interpolation and core clamping.
 */
#include "DriveCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double toDb(double gain) { return 20.0 * std::log10(gain); }

TEST(DriveCurves, HitTheirValuesAtAndBetweenTheKnots)
{
    struct Case
    {
        double drive;
        double inputGain;
        double coreDrive;
        double tolerance;
        const char* why;
    };
    // The expected core drives fit 0.05 + 0.95·(drive / 0.8)⁴. For example, drive 0.5 gives 0.625⁴
    // = 0.152587890625, which times 0.95 plus 0.05 is 0.19495849609375, and drive 0.8 gives
    // exactly 1.
    const Case cases[] = {
        { 0.0, 0.003981071705534973, 0.05, 1e-15, "bottom of the range: -48 dB" },
        { 0.2, 0.03162277660168379, 0.05 + 0.95 * std::pow(0.25, 4.0), 1e-15, "knot 1 ends segment 0: -30 dB" },
        { 0.25, 0.0507910, 0.05905990600585938, 1e-7, "inside segment 1" },
        { 0.5, 0.3981071705534972, 0.19495849609375, 1e-15, "knot 2: -8 dB" },
        { 0.7, 0.7943282347242815, 0.05 + 0.95 * std::pow(0.875, 4.0), 1e-15, "knot 3: -2 dB" },
        { 0.8, 1.0, 1.0, 0.0, "unity knot of both curves, exactly" },
        { 1.0, 5.011872336272722, 2.3693359375, 1e-14, "top of the range: +14 dB" },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(driveToInputGain(c.drive), c.inputGain, c.tolerance) << c.why;
        EXPECT_NEAR(driveToCoreDrive(c.drive), c.coreDrive, 1e-15) << c.why;
    }
    EXPECT_NEAR(toDb(driveToInputGain(0.25)), -25.884259, 1e-6);
}

TEST(DriveCurves, InputGainFollowsTheGivenKnotSlopes)
{
    // The Hermite segments take the slopes as given (dB per unit of drive), not from the neighbours.
    const double knots[] = { 0.0, 0.2, 0.5, 0.7, 0.8, 1.0 };
    // The slopes are in dB per unit of drive, one per knot. Each is checked on both sides with a
    // one-sided difference of step 1e-6, so the dB curve has no corner at a knot.
    const double slopes[] = { 90.0, 80.0, 42.0, 24.0, 30.0, 90.0 };
    const double h = 1e-6;
    for (int i = 0; i < 6; ++i)
    {
        const double x = knots[i];
        if (i > 0) // slope of the segment that ends at the knot
            EXPECT_NEAR((toDb(driveToInputGain(x)) - toDb(driveToInputGain(x - h))) / h, slopes[i], 1e-3) << x;
        if (i < 5) // slope of the segment that starts there
            EXPECT_NEAR((toDb(driveToInputGain(x + h)) - toDb(driveToInputGain(x))) / h, slopes[i], 1e-3) << x;
    }
}

TEST(DriveCurves, AreContinuousAndTheInputGainRises)
{
    // previous starts at 0 and every gain is positive, so the strict rise is checked from the
    // first of the 10001 drives.
    double previous = 0.0;
    for (int i = 0; i <= 10000; ++i)
    {
        const double d = i / 10000.0;
        const double g = driveToInputGain(d);
        EXPECT_GT(g, previous) << d;
        // Neighbouring drives stay close: no jump at a knot.
        EXPECT_NEAR(toDb(driveToInputGain(d + 1e-9)), toDb(g), 1e-6) << d;
        EXPECT_NEAR(driveToCoreDrive(d + 1e-9), driveToCoreDrive(d), 1e-8) << d;
        previous = g;
    }
}

TEST(DriveCurves, GuardTheDrive)
{
    struct Case
    {
        double drive;
        double behavesAs;
    };
    // NaN and both infinities behave like drive 0.25, while finite drives outside 0 to 1 clamp to
    // the nearer end, 1e300 included.
    const Case cases[] = { { nan, 0.25 }, { inf, 0.25 }, { -inf, 0.25 }, { 1.5, 1.0 }, { -0.5, 0.0 }, { 1e300, 1.0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ(driveToInputGain(c.drive), driveToInputGain(c.behavesAs)) << c.drive;
        EXPECT_EQ(driveToCoreDrive(c.drive), driveToCoreDrive(c.behavesAs)) << c.drive;
        for (int core = 0; core < 3; ++core)
            EXPECT_EQ(driveToCompensationDb(core, c.drive), driveToCompensationDb(core, c.behavesAs)) << c.drive;
    }
}

TEST(CompensationLookup, ReadsTheTableAndInterpolatesBetweenColumns)
{
    struct Case
    {
        int core;
        double drive;
        double db;
        double tolerance;
        const char* why;
    };
    // A core outside 0 to 2 clamps to the nearer row. Drive 0.63 lies 60 % of the way from column
    // 0.60 to 0.65, and 0.975 is exactly half way between the last two columns.
    const Case cases[] = {
        { 0, 0.0, 0.002955226, 1e-15, "first column" },
        { 0, 0.25, 0.0029555794, 1e-15, "on a column" },
        { 1, 0.25, 0.0027121766, 1e-15, "Alloy row" },
        { 2, 0.25, 0.0025467683, 1e-15, "Steel row" },
        { 0, 1.0, 8.9509747065, 1e-14, "the top takes the last column" },
        { 2, 1.0, 8.5989593525, 1e-14, "the top takes the last column" },
        { 0, 0.63, 0.0507233, 1e-7, "between columns 0.60 and 0.65" },
        { 0, 0.975, (5.6736927534 + 8.9509747065) * 0.5, 1e-12, "half way in the last interval" },
        { -1, 0.25, 0.0029555794, 1e-15, "core below the range counts as Nickel" },
        { 9, 0.25, 0.0025467683, 1e-15, "core above the range counts as Steel" },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(driveToCompensationDb(c.core, c.drive), c.db, c.tolerance) << c.why;

    // column·0.05 is not always exact in binary (3·0.05 is 0.15000000000000002), so the comparison
    // uses 1e-12 rather than equality.
    for (int core = 0; core < compensationCores; ++core)
        for (int column = 0; column < compensationColumns; ++column)
            EXPECT_NEAR(driveToCompensationDb(core, column * 0.05), compensationDb[core][column], 1e-12)
                << core << " " << column;
}
} // namespace
