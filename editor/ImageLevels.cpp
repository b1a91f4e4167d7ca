/*
 * Builds and uses the halving chain declared in ImageLevels.h. The constructor calls halved on the
 * last level until its size rule stops it. Both draw overloads measure, through drawnScale, how
 * many device pixels one source pixel covers, then pick a level with levelFor before calling
 * juce::Graphics::drawImage. The float overload draws the whole image. The integer overload maps a
 * source rectangle given in full-image pixels onto the chosen level by dividing it by 2 to the
 * power of that level.
 */
#include "ImageLevels.h"

#include <algorithm>
#include <cmath>

namespace qev
{
namespace
{
// How large `source` comes out when drawn into `target`: device pixels per source pixel, along the
// side that shrinks least.
float drawnScale (juce::Graphics& g, juce::Rectangle<float> target, juce::Rectangle<int> source)
{
    // The physical pixel scale factor folds in the context's transform, so a scaled panel counts.
    // Example: a 500 x 250 source drawn into 200 x 120 device pixels gives max (0.4, 0.48) = 0.48.
    const auto device = target * g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::max (device.getWidth() / static_cast<float> (source.getWidth()),
                     device.getHeight() / static_cast<float> (source.getHeight()));
}
} // namespace

juce::Image halved (const juce::Image& image)
{
    jassert (image.getWidth() % 2 == 0 && image.getHeight() % 2 == 0);

    // The new image is left uncleared because the loop below writes every byte of every pixel.
    juce::Image half (image.getFormat(), image.getWidth() / 2, image.getHeight() / 2, false);
    const juce::Image::BitmapData in (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (half, juce::Image::BitmapData::writeOnly);
    const auto stride = in.pixelStride;

    for (int y = 0; y < out.height; ++y)
    {
        const auto* top = in.getLinePointer (2 * y);
        const auto* bottom = in.getLinePointer (2 * y + 1);
        auto* dest = out.getLinePointer (y);

        for (int x = 0; x < out.width; ++x)
        {
            for (int byte = 0; byte < stride; ++byte)
            {
                // The sum is at most 1020. Adding 2 before dividing by 4 rounds to nearest: bytes
                // 1, 2, 2 and 2 sum to 7 and give 9 >> 2 = 2.
                const auto sum = top[byte] + top[stride + byte] + bottom[byte] + bottom[stride + byte];
                dest[byte] = static_cast<juce::uint8> ((sum + 2) >> 2);
            }

            top += 2 * stride;
            bottom += 2 * stride;
            dest += out.pixelStride;
        }
    }

    return half;
}

ImageLevels::ImageLevels (juce::Image full, float smallestDrawnWidth)
{
    if (! full.isValid())
        return;

    levels.push_back (std::move (full));

    for (;;)
    {
        const auto& last = levels.back();

        // Example: a 512-wide image with smallestDrawnWidth 124.8 keeps 512, 256 and 128; halving
        // 128 would give 64, so the chain stops at three levels.
        if (last.getWidth() % 2 != 0 || last.getHeight() % 2 != 0
            || static_cast<float> (last.getWidth() / 2) < smallestDrawnWidth)
            break;

        levels.push_back (halved (last));
    }
}

const juce::Image& ImageLevels::getFull() const
{
    static const juce::Image none;
    return levels.empty() ? none : levels.front();
}

int ImageLevels::levelFor (float scale, juce::Rectangle<int> area) const
{
    int level = 0;

    for (int next = 1; next < getNumLevels(); ++next)
    {
        const auto pixel = 1 << next; // one pixel of that level, in full-image pixels
        const auto onPixelEdges = area.getX() % pixel == 0 && area.getY() % pixel == 0
                               && area.getWidth() % pixel == 0 && area.getHeight() % pixel == 0;

        // Example: scale 0.3 accepts level 1, since 0.5 is not below 0.3, but stops before level
        // 2, since 0.25 is; the renderer then shrinks level 1 by 0.6, within 2:1.
        if (std::ldexp (1.0f, -next) < scale || ! onPixelEdges)
            break;

        level = next;
    }

    return level;
}

void ImageLevels::draw (juce::Graphics& g, juce::Rectangle<float> target) const
{
    if (! isValid())
        return;

    const auto whole = getFull().getBounds();

    // Every level stretches onto the target exactly as the full image would.
    g.drawImage (getLevel (levelFor (drawnScale (g, target, whole), whole)), target,
                 juce::RectanglePlacement::stretchToFit, false);
}

void ImageLevels::draw (juce::Graphics& g, juce::Rectangle<int> target, juce::Rectangle<int> source) const
{
    if (! isValid())
        return;

    const auto level = levelFor (drawnScale (g, target.toFloat(), source), source);
    const auto part = source / (1 << level); // exact: levelFor keeps the area on the level's pixel edges

    g.drawImage (getLevel (level), target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 part.getX(), part.getY(), part.getWidth(), part.getHeight(), false);
}
} // namespace qev
