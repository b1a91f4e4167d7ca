#pragma once

#include "Shading.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace qev::assets
{
/** A picture in floating point with straight alpha, turned into an 8-bit JUCE image at the end. */
class Canvas
{
public:
    Canvas (int width, int height); // fully transparent

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    Rgba get (int x, int y) const noexcept { return pixels[index (x, y)]; }
    void set (int x, int y, Rgba colour) noexcept { pixels[index (x, y)] = colour; }

    /** Composites a colour over what is there (source over destination). */
    void blendOver (int x, int y, Rgba colour) noexcept;

    /** Quantises to 8 bits per channel with a seeded dither, so gradients do not band. */
    juce::Image toImage (std::uint32_t ditherSeed) const;

private:
    size_t index (int x, int y) const noexcept { return (size_t) y * (size_t) width + (size_t) x; }

    int width, height;
    std::vector<Rgba> pixels;
};

/** Calls paint (x, y) for every pixel of the canvas, rows split across threads. The result
    does not depend on the number of threads: every pixel is computed on its own. */
void forEachPixel (const Canvas& canvas, const std::function<void (int x, int y)>& paint);
} // namespace qev::assets
