#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Level in dB of a linear peak, floored at -120 dB (a gain of 1e-6).
inline float linearToDecibels (double gain) noexcept
{
    return static_cast<float> (juce::Decibels::gainToDecibels (gain, -120.0));
}
