// The committed images are exactly what the renderer makes from its description, so the
// pictures in the deliverables can always be rendered again from the repository.

#include "EmbeddedImages.h"
#include "PanelPreview.h"

#include <gtest/gtest.h>

namespace qev::assets::testing
{
namespace
{
    /** The image as it reads back from a PNG file, which is what writing it to assets/ would
        embed. PNG keeps 8-bit straight alpha, JUCE premultiplied pixels: writing takes the
        alpha out again and reading puts it back in, and nothing else changes a pixel. */
    juce::Image asReadBackFromPng (const juce::Image& image)
    {
        auto copy = image.createCopy();
        const juce::Image::BitmapData bitmap (copy, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < bitmap.height; ++y)
        {
            for (int x = 0; x < bitmap.width; ++x)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y));
                pixel->unpremultiply();
                pixel->premultiply();
            }
        }

        return copy;
    }

    /** Pixels that differ, with the first one for the failure message. */
    struct Difference
    {
        int count = 0;
        juce::Point<int> first;
    };

    Difference comparePixels (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData right (b, juce::Image::BitmapData::readOnly);
        Difference difference;

        for (int y = 0; y < left.height; ++y)
            for (int x = 0; x < left.width; ++x)
                if (left.getPixelColour (x, y).getARGB() != right.getPixelColour (x, y).getARGB())
                    if (difference.count++ == 0)
                        difference.first = { x, y };

        return difference;
    }

    TEST (AssetRenderer, RendersPixelForPixelTheImagesThatAreEmbedded)
    {
        const auto rendered = renderAssets();
        const std::pair<std::string, juce::Image> outputs[] = {
            { "fascia", rendered.fascia }, { "knob", rendered.knob }, { "selector", rendered.selector }
        };

        for (const auto& [name, image] : outputs)
        {
            SCOPED_TRACE (name);
            const auto& file = embeddedImage (name);
            const auto embedded = decodePng (file.data, (size_t) file.size);
            const auto fresh = asReadBackFromPng (image);
            ASSERT_TRUE (embedded.isValid());
            ASSERT_TRUE (fresh.isValid());
            ASSERT_EQ (embedded.getBounds(), fresh.getBounds());

            const auto difference = comparePixels (embedded, fresh);
            EXPECT_EQ (0, difference.count) << "first differing pixel at " << difference.first.toString()
                                            << ": render the images again (tools/asset-renderer)";
        }
    }
} // namespace
} // namespace qev::assets::testing
