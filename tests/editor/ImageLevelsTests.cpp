// The chain of area-averaged halvings that the large images are drawn from: what each level holds,
// where the chain stops, which level a drawing takes, and that a strip's frames stay apart.

#include "AreaAverage.h"
#include "EditorTestSupport.h"
#include "ImageLevels.h"

#include <cmath>

namespace
{
// Premultiplied noise with every alpha from clear to opaque.
juce::Image noiseImage (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, false);
    juce::Random random (42);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint32> (random.nextInt())));

    return image;
}

// The largest difference of any byte of any pixel, both images premultiplied and of one format.
int largestByteDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int largest = 0;

    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            for (int byte = 0; byte < da.pixelStride; ++byte)
                largest = std::max (largest, std::abs (da.getPixelPointer (x, y)[byte] - db.getPixelPointer (x, y)[byte]));

    return largest;
}

std::vector<juce::Rectangle<int>> levelBounds (const qev::ImageLevels& levels)
{
    std::vector<juce::Rectangle<int>> bounds;

    for (int n = 0; n < levels.getNumLevels(); ++n)
        bounds.push_back (levels.getLevel (n).getBounds());

    return bounds;
}

TEST (ImageLevels, EachLevelIsTheAreaAverageOfTheFullImage)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format == juce::Image::ARGB ? "ARGB" : "RGB");
        const auto full = noiseImage (format, 96, 64);
        const qev::ImageLevels levels (full, 1.0f);
        ASSERT_EQ (levels.getNumLevels(), 6); // 96 x 64 down to 3 x 2, whose width is odd

        for (int n = 1; n < levels.getNumLevels(); ++n)
        {
            SCOPED_TRACE (n);
            const auto& level = levels.getLevel (n);
            ASSERT_EQ (level.getFormat(), format);
            ASSERT_EQ (level.getBounds(), juce::Rectangle<int> (96 >> n, 64 >> n));

            const auto reference = areaAveragedOnto (full, level.getBounds().toFloat(), level.getBounds())
                                       .convertedToFormat (format);
            EXPECT_LE (largestByteDifference (level, reference), 1); // rounding, once per halving at most
        }
    }
}

TEST (ImageLevels, ChainStopsAtTheSmallestDrawnWidthOrAtAnOddSide)
{
    const struct { int width, height; float smallestDrawnWidth; std::vector<int> widths; } cases[] = {
        { 768, 768, 124.8f, { 768, 384, 192 } },
        { 768, 768, 192.0f, { 768, 384, 192 } },
        { 768, 768, 768.0f, { 768 } },
        { 1536, 512, 374.4f, { 1536, 768, 384 } },
        { 3000, 1740, 800.0f, { 3000, 1500 } },
        { 3000, 1740, 1.0f, { 3000, 1500, 750 } }, // 435 rows cannot be halved
        { 767, 768, 1.0f, { 767 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " for " + juce::String (c.smallestDrawnWidth));
        const qev::ImageLevels levels (juce::Image (juce::Image::ARGB, c.width, c.height, true), c.smallestDrawnWidth);
        std::vector<int> widths;

        for (const auto& bounds : levelBounds (levels))
            widths.push_back (bounds.getWidth());

        EXPECT_EQ (widths, c.widths);
    }

    EXPECT_FALSE (qev::ImageLevels (juce::Image(), 100.0f).isValid());
}

TEST (ImageLevels, LevelChoiceLeavesTheRendererAtMostTwoToOne)
{
    const qev::ImageLevels levels (juce::Image (juce::Image::ARGB, 768, 768, true), 124.8f); // 768, 384, 192
    const auto whole = levels.getFull().getBounds();

    const struct { float scale; int level; } cases[] = {
        { 2.0f, 0 }, { 1.0f, 0 }, { 0.51f, 0 }, { 0.5f, 1 }, { 0.3f, 1 }, { 0.25f, 2 }, { 0.16f, 2 }, { 0.01f, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (levels.levelFor (c.scale, whole), c.level) << c.scale;

    // Every drawn size that the chain reaches: the level covers it, and the next one would not.
    for (float scale = 0.125f; scale <= 1.0f; scale += 0.001f)
    {
        const auto level = levels.levelFor (scale, whole);
        const auto levelScale = std::ldexp (1.0f, -level);
        EXPECT_GE (levelScale, scale);
        EXPECT_TRUE (level == levels.getNumLevels() - 1 || levelScale < 2.0f * scale) << scale;
    }

    // A part of the image takes only levels on whose pixel edges it falls.
    EXPECT_EQ (levels.levelFor (0.2f, { 256, 0, 256, 256 }), 2);
    EXPECT_EQ (levels.levelFor (0.2f, { 2, 0, 256, 256 }), 1);
    EXPECT_EQ (levels.levelFor (0.2f, { 0, 0, 255, 256 }), 0);
}

TEST (ImageLevels, StripFramesStayApartAtEveryLevel)
{
    const qev::ImageLevels levels (colourStrip (512), 3.0f);
    ASSERT_EQ (levels.getNumLevels(), 10); // frames of 512, 256 ... 1

    for (int n = 0; n < levels.getNumLevels(); ++n)
    {
        SCOPED_TRACE (n);
        const auto& level = levels.getLevel (n);
        const auto frameSide = 512 >> n;
        int strayPixels = 0;

        for (int y = 0; y < level.getHeight(); ++y)
            for (int x = 0; x < level.getWidth(); ++x)
                if (level.getPixelAt (x, y) != stripColour (x / frameSide))
                    ++strayPixels;

        EXPECT_EQ (strayPixels, 0);
    }
}

// What a drawing of the strip's middle frame, `side` pixels square, leaves on a cleared canvas.
juce::Image drawMiddleFrame (const qev::ImageLevels& strip, int side)
{
    juce::Image canvas (juce::Image::ARGB, side, side, true);
    juce::Graphics g (canvas);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto frameSide = strip.getFull().getHeight();
    strip.draw (g, { 0, 0, side, side }, { frameSide, 0, frameSide, frameSide });
    return canvas;
}

TEST (ImageLevels, DrawnFrameShowsOnlyItsOwnPixels)
{
    // Not a trace of the red and blue neighbours; the renderer's edge coverage may thin the alpha
    // along the far edges.
    const qev::ImageLevels strip (colourStrip (512), 3.0f);

    for (const int side : { 300, 100, 37, 13 })
    {
        SCOPED_TRACE (side);
        const auto canvas = drawMiddleFrame (strip, side);
        int strayPixels = 0;

        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (const auto p = canvas.getPixelAt (x, y); p.getRed() != 0 || p.getBlue() != 0 || p.getGreen() != 255)
                    ++strayPixels;

        EXPECT_EQ (strayPixels, 0);
    }
}

// A checkerboard of 4-pixel squares: its first two halvings are finer checkerboards, the third
// and every later one are a flat grey. Drawn smaller than 1:8 from the right level it is flat;
// from a finer level the renderer's sampling leaves a pattern.
bool drawnFlat (const juce::Image& canvas)
{
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            if (std::abs (canvas.getPixelAt (x, y).getRed() - 128) > 2)
                return false;

    return true;
}

TEST (ImageLevels, DrawingTakesTheLevelForItsSizeInDevicePixels)
{
    juce::Image checkerboard (juce::Image::RGB, 256, 256, false);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            checkerboard.setPixelAt (x, y, ((x / 4 + y / 4) % 2 == 0) ? juce::Colours::black : juce::Colours::white);

    const qev::ImageLevels levels (checkerboard, 24.0f); // 256, 128, 64, 32
    ASSERT_EQ (levels.getNumLevels(), 4);

    // 24 device pixels each time: 24 units as they are, 48 units scaled by 0.5, 12 units by 2.
    const struct { float units; float contextScale; } cases[] = { { 24.0f, 1.0f }, { 48.0f, 0.5f }, { 12.0f, 2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.units);
        const juce::Rectangle<float> target { c.units, c.units };

        auto canvasAfter = [&c] (const auto& draw)
        {
            juce::Image canvas (juce::Image::RGB, 24, 24, true);
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale (c.contextScale));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            draw (g);
            return canvas;
        };

        EXPECT_TRUE (drawnFlat (canvasAfter ([&] (juce::Graphics& g) { levels.draw (g, target); })));
        // Straight from the full image the same drawing is not flat: the check above can fail.
        EXPECT_FALSE (drawnFlat (canvasAfter ([&] (juce::Graphics& g) { g.drawImage (checkerboard, target); })));
    }
}

class EditorImageLevels : public EditorTest
{
};

TEST_F (EditorImageLevels, KeepsAShortChainForEachLargeImageWithinAThirdMoreMemory)
{
    auto& lookAndFeel = EditorTestAccess::lookAndFeel (*editor);
    const struct { const char* name; const qev::ImageLevels& levels; std::vector<juce::Rectangle<int>> bounds; } cases[] = {
        { "fascia", EditorTestAccess::fasciaImage (*editor), { { 3000, 1740 }, { 1500, 870 } } },
        { "knob", lookAndFeel.knobImage, { { 768, 768 }, { 384, 384 }, { 192, 192 } } },
        { "selector", lookAndFeel.selectorImage, { { 1536, 512 }, { 768, 256 }, { 384, 128 } } },
    };

    juce::int64 decodedBytes = 0, keptBytes = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (levelBounds (c.levels), c.bounds);

        for (int n = 0; n < c.levels.getNumLevels(); ++n)
        {
            const juce::Image::BitmapData data (c.levels.getLevel (n), juce::Image::BitmapData::readOnly);
            const auto bytes = static_cast<juce::int64> (data.lineStride) * data.height;
            keptBytes += bytes;
            decodedBytes += n == 0 ? bytes : 0;
        }
    }

    EXPECT_LE (static_cast<double> (keptBytes), static_cast<double> (decodedBytes) * 4.0 / 3.0);
}
} // namespace
