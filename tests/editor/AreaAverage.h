#pragma once

#include <juce_graphics/juce_graphics.h>

// The reference downscale: `source` stretched onto `target` (in the pixels of a canvas of the given
// size), each canvas pixel the exact area average of the source under it, with fractional
// coverage at the edges and transparency outside the source. Premultiplied ARGB.
juce::Image areaAveragedOnto (const juce::Image& source, juce::Rectangle<float> target, juce::Rectangle<int> canvas);
