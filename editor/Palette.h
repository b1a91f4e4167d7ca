#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's five colours, shared by the face painting and the look-and-feel.
namespace qev
{
inline constexpr juce::uint32 inkArgb = 0xFFDCE0D6; // also the lacquer of the rendered selector's index mark

inline const juce::Colour backgroundColour { 0xFF101918 }; // panel ground, switch and preset bodies
inline const juce::Colour inkColour { inkArgb };           // main text and knob pointers
inline const juce::Colour dimColour { 0xFF9FA9A3 };        // secondary text, ticks, unlit segments
inline const juce::Colour amberColour { 0xFFD7A775 };      // the accent: drive, selection, hot zone, bypass
inline const juce::Colour meterColour { 0xFF98BFAA };      // lit meter segments below the top three
} // namespace qev
