#pragma once

// Seeded, platform-independent randomness for the metal finishes: the same seed gives the
// same texture on every machine and every run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qev::assets
{
/** SplitMix64: tiny, fast and fully defined by its seed. */
class SeededRandom
{
public:
    explicit SeededRandom (std::uint64_t seed) : state (seed) {}

    std::uint64_t nextBits();
    float nextBipolar(); // uniform in [-1, 1)

private:
    std::uint64_t state;
};

/** Hash of a pixel position to [0, 1), for dithering without any state. */
float hashToUnit (int x, int y, std::uint32_t seed);

/** A field of long horizontal streaks like the grain of brushed metal: white noise smeared
    along x (wrapping round, so it also serves as the grain of a spun finish around a circle),
    plus, weighted by rowDrift, a slow drift along each row and a small offset between rows,
    and a slight smear across rows. Values have zero mean and a spread of 1. */
class StreakField
{
public:
    StreakField (int width, int height, int streakLength, float rowDrift, std::uint64_t seed);

    float at (int x, int y) const noexcept { return values[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }

    /** Bilinear look-up; x wraps round, y is clamped to the field. */
    float sample (float x, float y) const noexcept;

private:
    int width, height;
    std::vector<float> values;
};
} // namespace qev::assets
