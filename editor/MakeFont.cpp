#include "MakeFont.h"

namespace qev
{
namespace
{
constexpr const char* preferredTypeface = "Bahnschrift";
constexpr const char* standInTypeface = "Roboto Condensed"; // Debian: fonts-roboto-unhinted
} // namespace

const juce::String& panelTypefaceName()
{
    // Listing the system's typefaces scans the font folders, so it runs only once.
    static const juce::String name = juce::Font::findAllTypefaceNames().contains (preferredTypeface)
                                         ? juce::String (preferredTypeface)
                                         : juce::String (standInTypeface);
    return name;
}

juce::Font makeFont (float height, bool bold)
{
    return juce::Font (panelTypefaceName(), height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace qev
