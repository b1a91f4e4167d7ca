#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qev
{
// An image with a short chain of area-averaged halvings, built once when the image is decoded.
// Each drawing takes the smallest level that still covers the area it is drawn at in device pixels,
// so the renderer's own resampling never shrinks by more than 2:1. (JUCE's software renderer
// samples bilinearly, which beyond 2:1 skips source pixels: fine detail folds into moire.)
class ImageLevels
{
public:
    ImageLevels() = default;

    // Halves the image while both its sides are even and the half is still at least
    // `smallestDrawnWidth` wide: the narrowest the whole image is ever drawn, in device pixels.
    ImageLevels (juce::Image full, float smallestDrawnWidth);

    bool isValid() const { return ! levels.empty(); }
    const juce::Image& getFull() const;
    int getNumLevels() const { return static_cast<int> (levels.size()); }
    const juce::Image& getLevel (int index) const { return levels[static_cast<size_t> (index)]; }

    // The smallest level still at least `scale` times the full image's size (level n is 1 / 2^n of
    // it). Only levels on whose pixel edges the full image's `area` falls qualify, so that a part
    // of the image, such as one frame of a strip, stays exactly that part.
    int levelFor (float scale, juce::Rectangle<int> area) const;

    // As juce::Graphics::drawImage into a float rectangle, stretched to fit, alpha not filled.
    void draw (juce::Graphics& g, juce::Rectangle<float> target) const;

    // As the integer form of juce::Graphics::drawImage, alpha not filled; `source` in the full
    // image's pixels.
    void draw (juce::Graphics& g, juce::Rectangle<int> target, juce::Rectangle<int> source) const;

private:
    std::vector<juce::Image> levels; // levels[n] is the full image halved n times
};

// One area-averaged halving: every byte of a pixel is the rounded mean of that byte in the 2 x 2
// block under it. On premultiplied colours that is the true mean of the area. The sides must be even.
juce::Image halved (const juce::Image& image);
} // namespace qev
