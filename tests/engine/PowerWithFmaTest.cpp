/*
 * Checks powerWithFma against long double powers and the library's std::pow, skipping every test
 * where the processor has no FMA. One test bounds its error in units in the last place over ranges
 * of base and exponent. One requires the same result as std::pow for zero, negative, subnormal,
 * infinite, NaN and out-of-range input. One compares CoreChannel's coreCurve and its slope with
 * and without the wide kernels.
 */
#include "CoreChannel.h"
#include "CpuFeatures.h"
#include "PowerWithFma.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

namespace
{
// |got - exact| in units of the last place of the exact value rounded to double.
double unitsInLastPlace(double got, long double exact)
{
    // The exact value's binary exponent e puts it in [2^(e-1), 2^e), where a double's last place
    // is 2^(e-53): exact = 3 gives e = 2 and a unit of 2^-51.
    int exponent = 0;
    std::frexp(static_cast<double>(exact), &exponent);
    return static_cast<double>(std::fabs((static_cast<long double>(got) - exact) / std::ldexp(1.0L, exponent - 53)));
}

class PowerWithFma : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasAvx2AndFma())
            GTEST_SKIP() << "this processor has no FMA";
    }
};

TEST_F(PowerWithFma, StaysWithinAUnitInTheLastPlaceOfTheExactPower)
{
    const CoreChannel core;
    const double coreExponent = core.curveExponent - 1.0;
    struct Case
    {
        double exponent;
        double from;
        double to;
        double maxUlp;
        const char* why;
    };
    const Case cases[] = {
        { coreExponent, core.getNegligiblePowerBase(), CoreChannel::powerLawLimit, 0.55, "the core curve's range" },
        { coreExponent, 0.999, 1.001, 0.55, "close to 1, where log x is smallest" },
        { 2.5, 1e-6, 1e6, 0.55, "a small exponent over a wide range" },
        { -3.7, 1e-3, 1e3, 0.55, "a negative exponent" },
        { 100.0, 0.01, 1000.0, 1.0, "large results, where e log x is largest" },
    };
    std::mt19937_64 random(7);
    for (const Case& c : cases)
    {
        // Bases are drawn uniformly in log x, so each decade of the range gets an equal share of
        // the 200000 samples.
        std::uniform_real_distribution<double> logX(std::log(c.from), std::log(c.to));
        double worst = 0.0;
        for (int i = 0; i < 200000; ++i)
        {
            const double x = std::exp(logX(random));
            const long double exact = std::pow(static_cast<long double>(x), static_cast<long double>(c.exponent));
            worst = std::max(worst, unitsInLastPlace(powerWithFma(x, c.exponent), exact));
        }
        // Half a unit is the best any rounding can give; 0.55 allows a little over that, and the
        // exponent-100 case allows a full unit.
        EXPECT_LE(worst, c.maxUlp) << c.why;
    }
}

TEST_F(PowerWithFma, LeavesWhatItDoesNotCoverToTheLibrary)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x;
        double exponent;
    };
    const Case cases[] = {
        { 0.0, 12.8 }, { -0.0, 3.0 }, { -2.0, 3.0 }, { -2.0, 2.5 }, { DBL_MIN / 4.0, 0.5 },
        { infinity, 2.0 }, { nan, 2.0 }, { 2.0, nan }, { 1e300, 12.8 }, { 1e-300, 12.8 }, { 10.0, 400.0 },
    };
    for (const Case& c : cases)
    {
        const double expected = std::pow(c.x, c.exponent);
        const double got = powerWithFma(c.x, c.exponent);
        // NaN never compares equal to itself, so NaN results are checked by kind and all others
        // must compare equal.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << c.x << " ^ " << c.exponent;
        else
            EXPECT_EQ(got, expected) << c.x << " ^ " << c.exponent;
    }
}

TEST_F(PowerWithFma, GivesTheCoreCurveOfTheLibraryPowerToRounding)
{
    CoreChannel library;
    CoreChannel fma;
    fma.setWideKernels(true);
    // y runs from -6 to 6 in steps of 0.001, and both the curve and its slope may differ from the
    // library version only by a relative 4e-16.
    for (int i = -6000; i <= 6000; ++i)
    {
        const double y = i * 0.001;
        double librarySlope = 0.0;
        double fmaSlope = 0.0;
        const double expected = library.coreCurve(y, librarySlope);
        EXPECT_NEAR(fma.coreCurve(y, fmaSlope), expected, std::fabs(expected) * 4e-16) << y;
        EXPECT_NEAR(fmaSlope, librarySlope, std::fabs(librarySlope) * 4e-16) << y;
    }
}
} // namespace
