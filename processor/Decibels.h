#pragma once

#include <algorithm>
#include <cmath>

// Level in dB of a linear peak, floored at -120 dB (a gain of 1e-6).
inline float linearToDecibels (double gain) noexcept
{
    constexpr double floorGain = 1.0e-6;
    return static_cast<float> (20.0 * std::log10 (std::max (gain, floorGain)));
}
