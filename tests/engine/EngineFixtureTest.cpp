/*
 * Checks the engine's stereo output for each fixture scenario against a recorded reference file of
 * interleaved left/right doubles. Every sample must match within the tolerance, and the recording
 * itself must hold real signal.
 */
#include "FixtureScenarios.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double tolerance = 1e-9; // room for rounding-level differences from reorganised arithmetic

std::vector<double> loadRecording()
{
    // Expects exactly numScenarios × framesPerScenario interleaved pairs. A missing file, a short
    // read or trailing bytes all give an empty vector, which the test then reports as missing or
    // truncated.
    std::vector<double> values(static_cast<size_t>(fixture::numScenarios * fixture::framesPerScenario * 2));
    std::FILE* file = std::fopen(QEV_ENGINE_FIXTURE_FILE, "rb");
    if (file == nullptr)
        return {};
    const size_t read = std::fread(values.data(), sizeof(double), values.size(), file);
    const bool atEnd = std::fgetc(file) == EOF;
    std::fclose(file);
    return read == values.size() && atEnd ? values : std::vector<double>{};
}

TEST(EngineFixture, OutputMatchesTheRecordedReference)
{
    const std::vector<double> recorded = loadRecording();
    ASSERT_FALSE(recorded.empty()) << "missing or truncated " << QEV_ENGINE_FIXTURE_FILE;

    for (int scenario = 0; scenario < fixture::numScenarios; ++scenario)
    {
        double worst = 0.0;
        double loudest = 0.0;
        int failures = 0;
        fixture::run(scenario, [&](int n, double left, double right) {
            // Frame n of scenario s is pair number s·framesPerScenario+n. Doubling that gives the
            // left slot, and the slot after it holds the right sample.
            const size_t i = static_cast<size_t>((scenario * fixture::framesPerScenario + n) * 2);
            const double errors[2] = { std::fabs(left - recorded[i]), std::fabs(right - recorded[i + 1]) };
            for (double e : errors)
            {
                worst = std::max(worst, e);
                // The negated form makes a NaN difference count as a failure too. Only the first
                // five failures per scenario get their own message.
                if (! (e <= tolerance) && failures++ < 5)
                    ADD_FAILURE() << "scenario " << scenario << " frame " << n << " differs by " << e;
            }
            loudest = std::max(loudest, std::fabs(recorded[i]));
        });
        EXPECT_LE(worst, tolerance) << "scenario " << scenario;
        // A near-silent recording would let a silent engine pass, so the recorded left channel
        // must exceed 0.05 somewhere.
        EXPECT_GT(loudest, 0.05) << "the recording holds signal, not silence";
    }
}
} // namespace
