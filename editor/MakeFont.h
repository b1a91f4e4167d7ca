#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qev
{
// The panel's typeface: "Bahnschrift" where the system has it, else the condensed stand-in
// "Roboto Condensed". Every text the editor draws itself goes through this.
juce::Font makeFont (float height, bool bold);

// The family makeFont uses, found once from the installed typefaces.
const juce::String& panelTypefaceName();
} // namespace qev
