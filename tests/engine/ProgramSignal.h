#pragma once

#include <cmath>
#include <cstdint>

// Deterministic program-like test input: three sines of different pitch and level plus white noise
// from a fixed-seed generator, peaking near -12 dBFS (0.25). The right channel uses other phases and
// its own noise, so left and right differ. Shared by the engine tests, the fixture generator and the
// benchmark, so all three feed the engine the same material.
class ProgramSignal
{
public:
    explicit ProgramSignal(double sampleRate) : rate(sampleRate) {}

    void next(double& left, double& right)
    {
        const double t = static_cast<double>(frame++) / rate;
        left = 0.11 * std::sin(twoPi * 110.0 * t) + 0.07 * std::sin(twoPi * 659.0 * t + 0.3)
               + 0.035 * std::sin(twoPi * 3150.0 * t + 1.1) + 0.03 * noise();
        right = 0.11 * std::sin(twoPi * 110.0 * t + 0.8) + 0.07 * std::sin(twoPi * 523.0 * t + 2.0)
                + 0.035 * std::sin(twoPi * 4400.0 * t + 0.2) + 0.03 * noise();
    }

private:
    static constexpr double twoPi = 6.283185307179586;

    // xorshift64*, mapped to [-1, 1).
    double noise()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const std::uint64_t bits = (state * 0x2545F4914F6CDD1DULL) >> 11;
        return static_cast<double>(bits) * (2.0 / 9007199254740992.0) - 1.0;
    }

    double rate;
    std::uint64_t frame = 0;
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
};
