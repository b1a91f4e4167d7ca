// The knobs and the selector as the editor draws them, against an area-averaged downscale of their
// images. Bilinear sampling beyond 2:1 skips most of an image's pixels: the knob's concentric grooves
// fold into moire rings and its grain turns harsh, which shows as excess high-frequency energy.

#include "AreaAverage.h"
#include "EditorTestSupport.h"
#include "QEVKESTAAssets.h"

#include <cmath>
#include <optional>

namespace
{
double luma (juce::Colour c)
{
    return 0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue();
}

struct DiscComparison
{
    double highFrequencyRatio = 0.0; // Laplacian energy of the drawn disc over the reference's
    double rmsError = 0.0;           // luma difference to the reference, in 8-bit steps
    int pixels = 0;
};

// Compares the disc of a control drawn into the square `square` (device pixels, fractional) of
// `drawn` with `picture` area-averaged onto the same pixels, where the picture is opaque; a
// pointer's neighbourhood is left out.
DiscComparison compareDisc (const juce::Image& drawn, const juce::Image& picture, juce::Rectangle<float> square,
                            std::optional<float> pointerAngle)
{
    const auto reference = areaAveragedOnto (picture, square, drawn.getBounds());
    const auto centre = square.getCentre();
    const auto side = square.getWidth();

    auto inDisc = [&] (int x, int y)
    {
        const juce::Point<float> p { static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f };

        // Inside the rim, where the picture covers the panel fully.
        if (p.getDistanceFrom (centre) >= side * 0.42f || reference.getPixelAt (x, y).getAlpha() < 255)
            return false;

        if (! pointerAngle)
            return true;

        const juce::Point<float> direction { std::sin (*pointerAngle), -std::cos (*pointerAngle) };
        const juce::Line<float> pointer { centre + direction * (side * 0.24f), centre + direction * (side * 0.35f) };
        juce::Point<float> nearest;
        return pointer.getDistanceFromPoint (p, nearest) > side * 0.03f + 2.0f;
    };

    auto laplacian = [] (const juce::Image& image, int x, int y)
    {
        return 4.0 * luma (image.getPixelAt (x, y)) - luma (image.getPixelAt (x - 1, y)) - luma (image.getPixelAt (x + 1, y))
             - luma (image.getPixelAt (x, y - 1)) - luma (image.getPixelAt (x, y + 1));
    };

    double drawnEnergy = 0.0, referenceEnergy = 0.0, squaredError = 0.0;
    DiscComparison result;
    const auto area = square.getSmallestIntegerContainer();

    for (int y = area.getY() + 1; y < area.getBottom() - 1; ++y)
        for (int x = area.getX() + 1; x < area.getRight() - 1; ++x)
        {
            if (! (inDisc (x, y) && inDisc (x - 1, y) && inDisc (x + 1, y) && inDisc (x, y - 1) && inDisc (x, y + 1)))
                continue;

            drawnEnergy += juce::square (laplacian (drawn, x, y));
            referenceEnergy += juce::square (laplacian (reference, x, y));
            squaredError += juce::square (luma (drawn.getPixelAt (x, y)) - luma (reference.getPixelAt (x, y)));
            ++result.pixels;
        }

    result.highFrequencyRatio = drawnEnergy / referenceEnergy;
    result.rmsError = std::sqrt (squaredError / result.pixels);
    return result;
}

class ImageDownscale : public EditorTest
{
};

TEST_F (ImageDownscale, KnobsAndSelectorMatchAnAreaAveragedDownscaleAtEveryScale)
{
    const auto knobImage = juce::ImageCache::getFromMemory (BinaryData::qev_kesta_knob_png, BinaryData::qev_kesta_knob_pngSize);
    const auto selectorImage = juce::ImageCache::getFromMemory (BinaryData::qev_kesta_selector_png,
                                                                BinaryData::qev_kesta_selector_pngSize);
    ASSERT_TRUE (knobImage.isValid() && selectorImage.isValid());

    // The core shows its default material, Nickel: the strip's first frame.
    const auto frameSide = selectorImage.getHeight();
    const auto firstFrame = selectorImage.getClippedImage ({ 0, 0, frameSide, frameSide });
    ASSERT_EQ (plainValue ("core"), 0.0f);

    for (const float scale : { 0.8f, 1.0f, 1.5f })
    {
        editor->setSize (juce::roundToInt (1000.0f * scale), juce::roundToInt (580.0f * scale));
        const auto drawn = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

        for (const char* id : { "drive", "mix", "core" })
        {
            SCOPED_TRACE (juce::String (id) + " at scale " + juce::String (scale));
            auto& control = slider (id);
            const auto isKnob = juce::String (id) != "core";
            const auto side = static_cast<float> (control.getWidth());
            const auto square = control.getBounds().toFloat().withHeight (side) * scale;

            std::optional<float> pointerAngle;
            if (isKnob)
            {
                const auto rotary = control.getRotaryParameters();
                pointerAngle = rotary.startAngleRadians
                             + static_cast<float> (control.valueToProportionOfLength (control.getValue()))
                                   * (rotary.endAngleRadians - rotary.startAngleRadians);
            }

            const auto c = compareDisc (drawn, isKnob ? knobImage : firstFrame, square, pointerAngle);

            ASSERT_GT (c.pixels, 5000);
            // Resampling may soften a little; aliasing adds energy that the picture does not have.
            EXPECT_GT (c.highFrequencyRatio, 0.3);
            EXPECT_LT (c.highFrequencyRatio, 1.45);
            // The same picture in the same place: only edges that resampling softens differ.
            EXPECT_LT (c.rmsError, 6.0);
        }
    }
}
} // namespace
