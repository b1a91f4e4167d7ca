#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qev
{
// Sends a plain value to the host as the parameter's normalised value, only when that differs from
// the parameter's current one; with wrapInGesture the change gets a begin/end gesture of its own.
void pushNormalisedValue (juce::RangedAudioParameter* parameter, float value, bool wrapInGesture);
} // namespace qev
