// The images compiled into the deliverables: what the editor can rely on when it draws them.

#include "EmbeddedImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

namespace qev::assets::testing
{
namespace
{
    constexpr float pi = 3.14159265358979f;

    std::uint32_t readBigEndian (const char* bytes)
    {
        const auto* b = reinterpret_cast<const unsigned char*> (bytes);
        return (std::uint32_t) b[0] << 24 | (std::uint32_t) b[1] << 16 | (std::uint32_t) b[2] << 8 | (std::uint32_t) b[3];
    }

} // namespace

void PrintTo (const EmbeddedImage& image, std::ostream* out) { *out << image.name; }

namespace
{
    class EmbeddedImageFile : public ::testing::TestWithParam<EmbeddedImage> {};

    TEST_P (EmbeddedImageFile, IsAn8BitRgbaPngThatDecodesToItsExactSize)
    {
        const auto& file = GetParam();
        ASSERT_GT (file.size, 33) << "too short for a PNG header";

        // The header chunk comes first: signature, chunk length and type, then the fields.
        EXPECT_EQ (0, std::memcmp (file.data, "\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ (0, std::memcmp (file.data + 12, "IHDR", 4));
        EXPECT_EQ ((std::uint32_t) file.width, readBigEndian (file.data + 16));
        EXPECT_EQ ((std::uint32_t) file.height, readBigEndian (file.data + 20));
        EXPECT_EQ (8, file.data[24]) << "bit depth";
        EXPECT_EQ (6, file.data[25]) << "colour type: RGB with alpha";

        const auto image = decodePng (file.data, (size_t) file.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (file.width, image.getWidth());
        EXPECT_EQ (file.height, image.getHeight());
        EXPECT_TRUE (image.hasAlphaChannel());
    }

    INSTANTIATE_TEST_SUITE_P (AllImages, EmbeddedImageFile, ::testing::ValuesIn (embeddedImages()),
                              [] (const auto& info) { return info.param.name; });

    TEST (EmbeddedFascia, IsOpaqueEverywhere)
    {
        const auto& file = embeddedImage ("fascia");
        const auto image = decodePng (file.data, (size_t) file.size);
        ASSERT_TRUE (image.isValid());

        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
        int seeThrough = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                if (bitmap.getPixelColour (x, y).getAlpha() != 255)
                    ++seeThrough;

        EXPECT_EQ (0, seeThrough);
    }

    /** A square picture of a round control: the knob, or one frame of the selector strip. */
    struct RoundControl
    {
        std::string name;
        std::string file;
        int frame;
    };

    void PrintTo (const RoundControl& control, std::ostream* out) { *out << control.name; }

    class RoundControlImage : public ::testing::TestWithParam<RoundControl>
    {
    protected:
        void SetUp() override
        {
            const auto& file = embeddedImage (GetParam().file);
            const auto strip = decodePng (file.data, (size_t) file.size);
            ASSERT_TRUE (strip.isValid());
            side = strip.getHeight();
            frame = strip.getClippedImage ({ GetParam().frame * side, 0, side, side });
        }

        int alphaAt (float x, float y) const { return frame.getPixelAt ((int) x, (int) y).getAlpha(); }

        juce::Image frame;
        int side = 0;
    };

    TEST_P (RoundControlImage, IsTransparentInItsCornersAndAlongItsEdges)
    {
        // Anything left at an edge, the knob's soft shadow included, would show as a hard line
        // where the editor's square ends.
        constexpr int cornerSize = 24, edgeWidth = 2; // pixels
        const auto far = side - cornerSize;

        for (const auto& corner : { juce::Point<int> (0, 0), { far, 0 }, { 0, far }, { far, far } })
            for (int y = corner.y; y < corner.y + cornerSize; ++y)
                for (int x = corner.x; x < corner.x + cornerSize; ++x)
                    ASSERT_EQ (0, alphaAt ((float) x, (float) y)) << "corner pixel " << x << ", " << y;

        for (int along = 0; along < side; ++along)
            for (int in = 0; in < edgeWidth; ++in)
                for (const auto& p : { juce::Point<int> (along, in), { along, side - 1 - in },
                                       { in, along }, { side - 1 - in, along } })
                    ASSERT_EQ (0, alphaAt ((float) p.x, (float) p.y)) << "edge pixel " << p.x << ", " << p.y;
    }

    TEST_P (RoundControlImage, IsOpaqueAtItsCentreAndAllRoundUnderThePointer)
    {
        // The editor paints the pointer up to 0.325 of the side from the centre, unrotated
        // image beneath: the body must cover that ring in every direction.
        const auto centre = 0.5f * (float) side;
        EXPECT_EQ (255, alphaAt (centre, centre));

        for (int step = 0; step < 72; ++step)
        {
            const auto angle = (float) step * 2.0f * pi / 72.0f;
            const auto radius = 0.33f * (float) side;
            EXPECT_EQ (255, alphaAt (centre + radius * std::sin (angle), centre - radius * std::cos (angle)))
                << "at " << (float) step * 5.0f << " degrees";
        }
    }

    TEST_P (RoundControlImage, HasItsOpaqueBodyCentredInTheSquare)
    {
        // A body off centre would turn off centre under the editor's pointer.
        double sumX = 0.0, sumY = 0.0, count = 0.0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (alphaAt ((float) x, (float) y) == 255)
                {
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    count += 1.0;
                }

        ASSERT_GT (count, 0.0);
        const auto tolerance = 0.005 * side;
        EXPECT_NEAR (0.5 * side, sumX / count, tolerance);
        EXPECT_NEAR (0.5 * side, sumY / count, tolerance);
    }

    INSTANTIATE_TEST_SUITE_P (KnobAndSelectorFrames, RoundControlImage,
                              ::testing::Values (RoundControl { "knob", "knob", 0 },
                                                 RoundControl { "selectorFrame0", "selector", 0 },
                                                 RoundControl { "selectorFrame1", "selector", 1 },
                                                 RoundControl { "selectorFrame2", "selector", 2 }),
                              [] (const auto& info) { return info.param.name; });

    /** Direction of the light index mark, degrees clockwise from straight up: the direction
        in which most light, neutral pixels line up, as seen from the frame's centre. A radial
        mark piles them into a few degrees; glints along the rims spread out. */
    float indexMarkDirection (const juce::Image& strip, int frameIndex)
    {
        constexpr int binDegrees = 2;
        std::array<int, 360 / binDegrees> bins {};
        const auto side = strip.getHeight();
        const auto centre = 0.5 * side;

        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const auto c = strip.getPixelAt (frameIndex * side + x, y);
                const auto lowest = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
                const auto highest = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
                if (c.getAlpha() < 255 || lowest < 170 || highest - lowest > 30)
                    continue;

                const auto degrees = std::atan2 (x + 0.5 - centre, centre - (y + 0.5)) * 180.0 / pi;
                const auto bin = (int) std::floor ((degrees + 360.0) / binDegrees) % (int) bins.size();
                ++bins[(size_t) bin];
            }

        const auto peak = std::max_element (bins.begin(), bins.end()) - bins.begin();
        const auto degrees = ((float) peak + 0.5f) * (float) binDegrees;
        return degrees > 180.0f ? degrees - 360.0f : degrees;
    }

    TEST (EmbeddedSelector, FramesTurnTheIndexMarkFrom60DegreesLeftThroughUpTo60DegreesRight)
    {
        const auto& file = embeddedImage ("selector");
        const auto strip = decodePng (file.data, (size_t) file.size);
        ASSERT_TRUE (strip.isValid());

        constexpr float expectedDegrees[] = { -60.0f, 0.0f, 60.0f };
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_NEAR (expectedDegrees[frame], indexMarkDirection (strip, frame), 2.0f) << "frame " << frame;
    }
} // namespace
} // namespace qev::assets::testing
