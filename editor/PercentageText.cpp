/*
 * Converts between slider values and percentage text, e.g. 25 gives "25.0 %", which parses back to
 * 25.
 */
#include "PercentageText.h"

namespace qev
{
juce::String percentageTextFromValue (double value)
{
    return juce::String (value, 1) + " %";
}

double percentageValueFromText (const juce::String& text)
{
    return text.getDoubleValue();
}
} // namespace qev
