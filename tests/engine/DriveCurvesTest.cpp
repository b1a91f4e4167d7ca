#include "DriveCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct CurveCase
{
    double drive;
    double inputGain;
    double coreDrive;
    const char* why;
};

TEST(DriveCurves, HitTheirValuesAtTheKnots)
{
    const CurveCase cases[] = {
        { 0.0, 0.003981071705534973, 0.05, "bottom of the range: -48 dB" },
        { 0.2, 0.03162277660168379, 0.05 + 0.95 * std::pow(0.25, 4.0), "first inner knot: -30 dB" },
        { 0.5, 0.3981071705534972, 0.19495849609375, "middle knot: -8 dB" },
        { 0.8, 1.0, 1.0, "unity knot of both curves" },
        { 1.0, 5.011872336272722, 2.3693359375, "top of the range: +14 dB" },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(driveToInputGain(c.drive), c.inputGain, 1e-15) << c.why;
        EXPECT_NEAR(driveToCoreDrive(c.drive), c.coreDrive, 1e-15) << c.why;
    }
}
} // namespace
