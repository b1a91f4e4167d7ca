/*
 * Holds the seeded randomness behind the metal finishes. `SeededRandom` steps a 64-bit state and
 * mixes it into bits and bipolar floats, and `hashToUnit` turns a position and seed into a value
 * in [0, 1) with no state. `StreakField` fills its table once in the constructor from a single
 * `SeededRandom` stream, drawing row by row in a fixed order, so the same seed and size give the
 * same field; `at` and `sample` only read it.
 */
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace qev::assets
{
// The state only ever advances by a fixed constant; the returned value is a mixed copy of it, so
// the sequence depends only on the seed and the number of calls.
std::uint64_t SeededRandom::nextBits()
{
    state += 0x9E3779B97F4A7C15ull;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float SeededRandom::nextBipolar()
{
    // 24 random bits map exactly onto the float grid of [0, 1).
    const auto unit = (float) (nextBits() >> 40) * (1.0f / 16777216.0f);
    return unit * 2.0f - 1.0f;
}

float hashToUnit (int x, int y, std::uint32_t seed)
{
    // Each coordinate and the seed are multiplied separately before mixing, so swapping x and y
    // gives a different value.
    auto h = (std::uint32_t) x * 0x8DA6B343u ^ (std::uint32_t) y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits, scaled as in `nextBipolar`, give [0, 1).
    return (float) (h >> 8) * (1.0f / 16777216.0f);
}

namespace
{
    /** Box blur of one row in place, wrapping round at the ends. */
    void blurRowWrapped (std::vector<float>& row, std::vector<float>& scratch, int length)
    {
        // A running sum over a window of `length` samples from i - `half`, wrapped modulo n: one
        // sample enters and one leaves per step. Example: length 4 averages i-2 to i+1. `length`
        // must be at least 1.
        const auto n = (int) row.size();
        const auto half = length / 2;
        float sum = 0.0f;

        for (int i = -half; i < length - half; ++i)
            sum += row[(size_t) ((i % n + n) % n)];

        for (int i = 0; i < n; ++i)
        {
            scratch[(size_t) i] = sum / (float) length;
            sum += row[(size_t) ((i + length - half) % n)];
            sum -= row[(size_t) (((i - half) % n + n) % n)];
        }

        // The result ends up in `row`, and `scratch` keeps the old values to be overwritten next
        // call.
        row.swap (scratch);
    }

    void scaleToUnitSpread (std::vector<float>& field)
    {
        double sumOfSquares = 0.0;
        for (auto v : field)
            sumOfSquares += (double) v * (double) v;

        // Root mean square, with no mean subtracted; an all-zero field is left as it is.
        const auto spread = (float) std::sqrt (sumOfSquares / (double) field.size());
        if (spread > 0.0f)
            for (auto& v : field)
                v /= spread;
    }
} // namespace

StreakField::StreakField (int w, int h, int streakLength, float rowDrift, std::uint64_t seed)
    : width (w), height (h), values ((size_t) w * (size_t) h)
{
    SeededRandom random (seed);
    constexpr int blurPasses = 3; // three box passes come close to a Gaussian smear
    // The drift is smeared eight times longer than the streaks, and never over fewer than 2
    // samples.
    const auto driftLength = std::max (streakLength * 8, 2);
    const auto size = values.size();

    // Three parts, each brought to a spread of 1 before they are mixed: fine streaks, a slow
    // drift along each row, and a small offset of each row against its neighbours.
    std::vector<float> streaks (size), drift (size), offsets ((size_t) h);
    // Row buffers are reused for every row, so memory stays at three rows plus the full fields.
    std::vector<float> row ((size_t) w), slow ((size_t) w), scratch ((size_t) w);

    for (int y = 0; y < h; ++y)
    {
        for (auto& v : row)
            v = random.nextBipolar();

        for (auto& v : slow)
            v = random.nextBipolar();

        for (int pass = 0; pass < blurPasses; ++pass)
        {
            blurRowWrapped (row, scratch, streakLength);
            blurRowWrapped (slow, scratch, driftLength);
        }

        std::copy (row.begin(), row.end(), streaks.begin() + (std::ptrdiff_t) y * w);
        std::copy (slow.begin(), slow.end(), drift.begin() + (std::ptrdiff_t) y * w);
        offsets[(size_t) y] = random.nextBipolar();
    }

    scaleToUnitSpread (streaks);
    scaleToUnitSpread (drift);
    scaleToUnitSpread (offsets);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto i = (size_t) y * (size_t) w + (size_t) x;
            // `rowDrift` weights the drift and half an offset per row against the fine streaks.
            values[i] = streaks[i] + rowDrift * (drift[i] + 0.5f * offsets[(size_t) y]);
        }

    // A slight smear across rows, so the grain is not one pixel sharp.
    std::vector<float> smeared (size);
    for (int y = 0; y < h; ++y)
    {
        // Edge rows stand in for their missing neighbours.
        const auto above = std::max (y - 1, 0), below = std::min (y + 1, h - 1);
        for (int x = 0; x < w; ++x)
            smeared[(size_t) y * (size_t) w + (size_t) x] = 0.25f * at (x, above) + 0.5f * at (x, y) + 0.25f * at (x, below);
    }
    values.swap (smeared);
    // The smear lowers the spread, so the field is scaled back to 1.
    scaleToUnitSpread (values);
}

float StreakField::sample (float x, float y) const noexcept
{
    // Rows are clamped, so any radius past the field repeats its last row.
    const auto fy = std::clamp (y, 0.0f, (float) (height - 1));
    const auto y0 = (int) fy;
    const auto y1 = std::min (y0 + 1, height - 1);
    const auto ty = fy - (float) y0;

    // Wraps x into [0, width) even for negatives: x = -1 gives width - 1.
    const auto fx = x - std::floor (x / (float) width) * (float) width;
    // The `min` guards against rounding that could make `fx` equal `width`.
    const auto x0 = std::min ((int) fx, width - 1);
    const auto x1 = (x0 + 1) % width;
    const auto tx = fx - (float) x0;

    const auto top = at (x0, y0) + (at (x1, y0) - at (x0, y0)) * tx;
    const auto bottom = at (x0, y1) + (at (x1, y1) - at (x0, y1)) * tx;
    return top + (bottom - top) * ty;
}
} // namespace qev::assets
