/*
 * Checks the dot-product and polyphase kernels against long double sums over pseudo-random data.
 * Each case runs once with the portable kernels and, where the processor reports AVX2 and FMA,
 * once more with the wide ones. Each test passes the bool from kernelsToTest straight to the
 * kernel as its wide flag. The polyphase test also requires that a kernel writes phases only in
 * whole groups of four, and that a phase's sum is the same whatever number of other phases is
 * summed beside it.
 */
#include "CpuFeatures.h"
#include "FilterKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Fills count values from a 64-bit linear congruential step, so each seed gives the same sequence
// on every run and the separate seeds of a test give separate lanes.
std::vector<double> noise(int count, std::uint64_t seed)
{
    std::vector<double> values(static_cast<size_t>(count));
    for (double& v : values)
    {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits of the state, scaled by the divisor into [0, 1) and shifted by 0.5, give
        // values in [-0.5, 0.5).
        v = static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5;
    }
    return values;
}

std::vector<bool> kernelsToTest()
{
    // false, the portable kernels, is always tested; true is added only when the processor can run
    // the wide ones.
    std::vector<bool> kinds { false };
    if (hasAvx2AndFma())
        kinds.push_back(true);
    return kinds;
}

TEST(FilterKernels, DotProductPairSumsEveryTapOfBothLanes)
{
    for (bool wide : kernelsToTest())
        for (int count : { 16, 32, 272, 2064 })
        {
            const auto c = noise(count, 1);
            const auto l = noise(count, 2);
            const auto r = noise(count, 3);
            // The kernel is compared within 1e-13, not bit for bit, against a tap-order sum
            // accumulated in long double.
            long double refL = 0.0L;
            long double refR = 0.0L;
            for (size_t k = 0; k < c.size(); ++k)
            {
                refL += static_cast<long double>(c[k]) * l[k];
                refR += static_cast<long double>(c[k]) * r[k];
            }
            double sumL = 0.0;
            double sumR = 0.0;
            filterKernels::dotProductPair(wide, c.data(), l.data(), r.data(), count, sumL, sumR);
            EXPECT_NEAR(sumL, static_cast<double>(refL), 1e-13) << "wide " << wide << " count " << count;
            EXPECT_NEAR(sumR, static_cast<double>(refR), 1e-13) << "wide " << wide << " count " << count;
        }
}

TEST(FilterKernels, PolyphaseSumsKeepThePhasesApart)
{
    constexpr int frames = 129;
    constexpr int maxPhases = filterKernels::maxPhases;
    const auto flat = noise(frames * maxPhases, 4);
    // table holds frames rows of maxPhases entries, filled row by row from one noise run, so row j
    // holds every phase's coefficient for frame j.
    double table[frames][maxPhases];
    for (int j = 0; j < frames; ++j)
        for (int s = 0; s < maxPhases; ++s)
            table[j][s] = flat[static_cast<size_t>(j * maxPhases + s)];
    const auto l = noise(frames, 5);
    const auto r = noise(frames, 6);
    constexpr double untouched = 12345.0; // past the phases a kernel may write

    for (bool wide : kernelsToTest())
    {
        double allL[maxPhases];
        double allR[maxPhases];
        // A run over all maxPhases phases gives the baseline that each smaller phase count must
        // reproduce exactly.
        filterKernels::polyphaseSums(wide, table, maxPhases, l.data(), r.data(), frames, allL, allR);

        // The oversampling factors, and counts that fill a 4-wide vector only in part.
        for (int phases : { 16, 8, 4, 2, 1, 3, 5, 13 })
        {
            SCOPED_TRACE(testing::Message() << "wide " << wide << ", " << phases << " phases");
            double sumsL[maxPhases];
            double sumsR[maxPhases];
            // Every entry starts at untouched, so any write past the range a kernel may fill shows
            // up in the check below.
            for (int s = 0; s < maxPhases; ++s)
                sumsL[s] = sumsR[s] = untouched;
            filterKernels::polyphaseSums(wide, table, phases, l.data(), r.data(), frames, sumsL, sumsR);
            for (int s = 0; s < phases; ++s)
            {
                long double refL = 0.0L;
                long double refR = 0.0L;
                for (int j = 0; j < frames; ++j)
                {
                    refL += static_cast<long double>(table[j][s]) * l[static_cast<size_t>(j)];
                    refR += static_cast<long double>(table[j][s]) * r[static_cast<size_t>(j)];
                }
                EXPECT_NEAR(sumsL[s], static_cast<double>(refL), 1e-13) << "phase " << s;
                EXPECT_NEAR(sumsR[s], static_cast<double>(refR), 1e-13) << "phase " << s;
                // Each phase is summed on its own, so fewer phases change none of the bits of those summed.
                EXPECT_EQ(sumsL[s], allL[s]) << "phase " << s;
                EXPECT_EQ(sumsR[s], allR[s]) << "phase " << s;
            }
            // Phases are written in groups of four: with 13 phases, (13 + 3) / 4 * 4 = 16, so
            // entries 13 to 15 may be overwritten but entries from 16 on must still hold
            // untouched.
            const int written = (phases + 3) / 4 * 4;
            for (int s = written; s < maxPhases; ++s)
            {
                EXPECT_EQ(sumsL[s], untouched) << "wrote phase " << s;
                EXPECT_EQ(sumsR[s], untouched) << "wrote phase " << s;
            }
        }
    }
}
} // namespace
