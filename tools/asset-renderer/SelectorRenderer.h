#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qev::assets
{
/** The material selector: qev::selectorFrameCount square frames side by side, each the
    knob with its bar handle turned to that frame's angle, on a transparent ground. */
juce::Image renderSelector();
} // namespace qev::assets
