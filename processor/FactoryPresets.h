#pragma once

#include <array>

// One factory program: a name and the plain values it gives "drive", "core" and "mix" (bypass goes off).
struct FactoryPreset
{
    const char* name;
    float drive; // 0 to 100
    float core;  // material index 0, 1 or 2
    float mix;   // 0 to 100
};

inline constexpr std::array<FactoryPreset, 8> factoryPresets { {
    { "01 - Nickel / Quiet Weight", 25.0f, 0.0f, 100.0f },
    { "02 - Alloy / Mix Density", 38.0f, 1.0f, 100.0f },
    { "03 - Steel / Drum Weight", 55.0f, 2.0f, 85.0f },
    { "04 - Nickel / Vocal Body", 48.0f, 0.0f, 65.0f },
    { "05 - Alloy / Bass Current", 62.0f, 1.0f, 100.0f },
    { "06 - Steel / Synth Pressure", 76.0f, 2.0f, 100.0f },
    { "07 - Nickel / Core Collapse", 90.0f, 0.0f, 100.0f },
    { "08 - Steel / Foundry", 100.0f, 2.0f, 100.0f },
} };

// Any index maps to a program: below the first gives the first, beyond the last gives the last.
inline constexpr int clampProgramIndex (int index) noexcept
{
    constexpr int last = static_cast<int> (factoryPresets.size()) - 1;
    return index < 0 ? 0 : (index > last ? last : index);
}
