/*
 * Fills an ARGB image by calling `colourAt` for every pixel on up to eight threads, each painting
 * every threadCount-th row. `colourAt` is therefore called concurrently and must only read shared
 * state. Colour channels are dithered into bytes, while alpha is rounded.
 */
#include "RenderImage.h"
#include "Noise.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace qev::assets
{
juce::Image renderImage (int width, int height, std::uint32_t ditherSeed,
                         const std::function<Rgba (int x, int y)>& colourAt)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    const auto toByte = [] (float v, float dither)
    {
        // Out-of-range values are clamped to 0..255 after the dither is added.
        return (juce::uint8) std::clamp ((int) (v * 255.0f + dither), 0, 255);
    };

    const auto paintRow = [&] (int y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto c = colourAt (x, y);
            // Triangular dither of one step: the sum of two uniform hashes.
            const auto dither = hashToUnit (x, y, ditherSeed) + hashToUnit (x, y, ditherSeed ^ 0x5bd1e995u);
            const juce::Colour colour (toByte (c.r, dither), toByte (c.g, dither), toByte (c.b, dither), toByte (c.a, 0.5f));
            bitmap.setPixelColour (x, y, colour);
        }
    };

    // `hardware_concurrency` may return 0, hence the lower bound of 1.
    const auto threadCount = (int) std::clamp (std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;

    for (int t = 0; t < threadCount; ++t)
        workers.emplace_back ([&, t]
        {
            // Rows are interleaved so no two threads write the same row.
            for (int y = t; y < height; y += threadCount)
                paintRow (y);
        });

    for (auto& worker : workers)
        worker.join();

    return image;
}
} // namespace qev::assets
