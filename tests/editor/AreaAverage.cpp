/*
 * Builds the reference downscale in two passes: footprints works out, once per axis, which source
 * columns or rows fall under each canvas pixel and what share of it each one covers.
 * areaAveragedOnto then sums every source pixel under a canvas pixel, weighted by its row share
 * times its column share, in premultiplied ARGB.
 */
#include "AreaAverage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
// One source pixel under a canvas pixel, with the fraction of that canvas pixel it covers.
struct Tap
{
    int index;
    double weight;
};

// For each canvas pixel along one axis, the source pixels under it and their share of its area.
std::vector<std::vector<Tap>> footprints (int canvasSize, float targetStart, float targetSize, int sourceSize)
{
    // A canvas pixel whose list stays empty gets no source at all and stays transparent.
    std::vector<std::vector<Tap>> taps (static_cast<size_t> (canvasSize));
    // Source pixels per canvas pixel: 3000 source pixels stretched over 300 gives 10.
    const auto sourcePerPixel = static_cast<double> (sourceSize) / static_cast<double> (targetSize);

    for (int i = 0; i < canvasSize; ++i)
    {
        // With targetStart 2.5 and 10 per pixel, pixel 3 spans source 5 to 15 and gets ten taps of
        // weight 0.1 each. Pixel 2 spans -5 to 5, but only 0 to 4 exist, so its weights add up to
        // 0.5: half coverage at the edge.
        const auto from = (static_cast<double> (i) - targetStart) * sourcePerPixel;
        const auto to = from + sourcePerPixel;

        // The clamp to [0, sourceSize) drops source indices that do not exist, which is what gives
        // partial or zero coverage outside the source.
        for (auto k = std::max (0, static_cast<int> (std::floor (from))); k < std::min (sourceSize, static_cast<int> (std::ceil (to))); ++k)
        {
            const auto overlap = std::min (to, k + 1.0) - std::max (from, static_cast<double> (k));

            // Skips slivers of no width, so no tap has a zero or negative weight.
            if (overlap > 0.0)
                taps[static_cast<size_t> (i)].push_back ({ k, overlap / sourcePerPixel });
        }
    }

    return taps;
}
} // namespace

juce::Image areaAveragedOnto (const juce::Image& source, juce::Rectangle<float> target, juce::Rectangle<int> canvas)
{
    // Converting first lets every source pixel be read as PixelARGB below, whatever format the
    // source had.
    const auto argb = source.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
    // true clears the canvas, so pixels outside the target start transparent.
    juce::Image result (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    // The target's offset is taken relative to the canvas origin, because footprints counts canvas
    // pixels from zero.
    const auto columns = footprints (canvas.getWidth(), target.getX() - static_cast<float> (canvas.getX()), target.getWidth(), in.width);
    const auto rows = footprints (canvas.getHeight(), target.getY() - static_cast<float> (canvas.getY()), target.getHeight(), in.height);

    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            // Row and column weights each add up to at most 1, so each sum stays within 0 to 255
            // apart from rounding.
            std::array<double, 4> sum {}; // premultiplied A, R, G, B

            for (const auto& row : rows[static_cast<size_t> (y)])
                for (const auto& column : columns[static_cast<size_t> (x)])
                {
                    const auto* p = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (column.index, row.index));
                    const auto w = row.weight * column.weight;
                    sum[0] += w * p->getAlpha();
                    sum[1] += w * p->getRed();
                    sum[2] += w * p->getGreen();
                    sum[3] += w * p->getBlue();
                }

            // The rounded value is clamped to 0 to 255, so floating-point error cannot wrap a
            // byte.
            auto component = [&sum] (size_t i) { return static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (sum[i]))); };
            reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y))->setARGB (component (0), component (1), component (2), component (3));
        }

    return result;
}
