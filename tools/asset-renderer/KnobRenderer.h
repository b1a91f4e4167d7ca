#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qev::assets
{
/** The knob body without an index mark on a transparent ground, look::knob::side square. */
juce::Image renderKnob();
} // namespace qev::assets
