#pragma once

#include <juce_core/juce_core.h>

namespace qev
{
// Text of the drive and mix value boxes: one decimal place and " %", e.g. "25.0 %".
juce::String percentageTextFromValue (double value);

// The typed text's leading number, 0 when there is none; the slider's range snaps and clamps it.
double percentageValueFromText (const juce::String& text);
} // namespace qev
