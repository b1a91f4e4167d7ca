#pragma once

#include "Shading.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace qev::assets
{
/** A width x height image whose pixel (x, y) is colourAt (x, y), a floating-point colour with
    straight alpha, quantised to 8 bits per channel with a seeded dither so gradients do not band.
    Each pixel is computed once and written straight into the image. Rows are split across
    threads; the result does not depend on their number, as every pixel is computed on its own. */
juce::Image renderImage (int width, int height, std::uint32_t ditherSeed,
                         const std::function<Rgba (int x, int y)>& colourAt);
} // namespace qev::assets
