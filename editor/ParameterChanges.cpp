/*
 * Turns plain control values into normalised host changes; the editor's sliders and bypass button
 * all send their edits through here.
 */
#include "ParameterChanges.h"

#include "ApproximatelyEqual.h"

namespace qev
{
void pushNormalisedValue (juce::RangedAudioParameter* parameter, float value, bool wrapInGesture)
{
    const auto normalised = parameter->convertTo0to1 (value);

    // An unchanged value returns before any gesture opens, so the host never sees an empty
    // gesture.
    if (approximatelyEqual (normalised, parameter->getValue()))
        return;

    if (wrapInGesture)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (normalised);

    if (wrapInGesture)
        parameter->endChangeGesture();
}
} // namespace qev
