/*
 * Canvas keeps straight-alpha float pixels in a row-major vector. blendOver composites a colour
 * over a pixel in place. toImage converts the canvas to 8-bit ARGB through forEachPixel, which
 * interleaves rows across up to eight threads.
 */
#include "Canvas.h"
#include "Noise.h"

#include <algorithm>
#include <thread>

namespace qev::assets
{
Canvas::Canvas (int w, int h)
    : width (w), height (h), pixels ((size_t) w * (size_t) h, Rgba { 0.0f, 0.0f, 0.0f, 0.0f })
{
}

void Canvas::blendOver (int x, int y, Rgba colour) noexcept
{
    auto& pixel = pixels[index (x, y)];
    pixel = over (colour, pixel);
}

juce::Image Canvas::toImage (std::uint32_t ditherSeed) const
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    const auto toByte = [] (float v, float dither)
    {
        return (juce::uint8) std::clamp ((int) (v * 255.0f + dither), 0, 255);
    };

    forEachPixel (*this, [&] (int x, int y)
    {
        const auto c = get (x, y);
        // Triangular dither of one step: the sum of two uniform hashes.
        const auto dither = hashToUnit (x, y, ditherSeed) + hashToUnit (x, y, ditherSeed ^ 0x5bd1e995u);
        // Alpha gets a fixed 0.5 instead of dither, so it rounds to the nearest step: for example
        // a = 0.5 gives 127.5 + 0.5, which is 128.
        const juce::Colour colour (toByte (c.r, dither), toByte (c.g, dither), toByte (c.b, dither), toByte (c.a, 0.5f));
        bitmap.setPixelColour (x, y, colour);
    });

    return image;
}

void forEachPixel (const Canvas& canvas, const std::function<void (int x, int y)>& paint)
{
    const auto height = canvas.getHeight();
    const auto width = canvas.getWidth();
    // hardware_concurrency may return 0, so the clamp keeps at least one worker and caps the count
    // at eight.
    const auto threadCount = (int) std::clamp (std::thread::hardware_concurrency(), 1u, 8u);

    std::vector<std::thread> workers;
    for (int t = 0; t < threadCount; ++t)
        workers.emplace_back ([&, t]
        {
            // Row y goes to worker y mod threadCount; with four threads, worker 1 paints rows 1,
            // 5, 9 and so on.
            for (int y = t; y < height; y += threadCount)
                for (int x = 0; x < width; ++x)
                    paint (x, y);
        });

    for (auto& worker : workers)
        worker.join();
}
} // namespace qev::assets
