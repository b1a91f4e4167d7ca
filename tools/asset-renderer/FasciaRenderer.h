#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qev::assets
{
/** The empty front plate: look::fascia::pixelsPerUnit pixels per design unit, opaque. */
juce::Image renderFascia();
} // namespace qev::assets
