#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qev::assets
{
struct RenderedAssets
{
    juce::Image fascia, knob, selector;
};

RenderedAssets renderAssets();

/** The panel as the editor shows it without its captions: the background with the knob in the
    drive and mix recesses and the selector's middle frame in the core recess, width pixels wide. */
juce::Image composePreview (const RenderedAssets& assets, int width);
} // namespace qev::assets
