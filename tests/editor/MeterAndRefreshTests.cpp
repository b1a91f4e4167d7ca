// The meters' ballistics, the areas that a tick repaints, and the tick's reading of the processor's
// published levels.

#include "DesignSpace.h"
#include "EditorTestSupport.h"

#include <limits>

namespace
{
// A plain name for the editor's ballistics step: it takes the shown level and the raw level and
// returns the next shown level.
float ballistics (float currentDb, float rawDb) { return EditorTestAccess::applyMeterBallistics (currentDb, rawDb); }

TEST (MeterBallistics, RisesAtOnceFallsByAFixedStepAndStaysWithinItsRange)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const struct { float current; float raw; float expected; const char* why; } cases[] = {
        { -100.0f, -6.0f, -6.0f, "a rise shows on the next tick" },
        { 0.0f, -120.0f, -1.4f, "a fall moves 1.4 dB per tick" },
        { -99.0f, -120.0f, -100.0f, "the fall stops at the floor" },
        { -10.0f, -10.5f, -10.5f, "the fall stops at the target" },
        { -10.0f, -10.0f, -10.0f, "a steady level stays" },
        { -100.0f, 60.0f, 48.0f, "levels above 48 dB show as 48" },
        { 0.0f, inf, -1.4f, "an infinite level counts as silence" },
        { 0.0f, -inf, -1.4f, "so does minus infinity" },
        { 0.0f, std::numeric_limits<float>::quiet_NaN(), -1.4f, "and a level that is not a number" },
        { -100.0f, std::numeric_limits<float>::quiet_NaN(), -100.0f, "which never goes below the floor" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Float comparison within a few units in the last place, because 0 − 1.4 and −10.5 are not
        // exact in float.
        EXPECT_FLOAT_EQ (ballistics (c.current, c.raw), c.expected);
    }
}

TEST (MeterBallistics, SilenceAfterFullScaleEmptiesTheMeterInSeventyTwoTicks)
{
    // The meter lights nothing at or below -60 dB, and the read-out shows "--" at or below -90 dB.
    float display = 0.0f;
    int firstDark = 0, firstDashes = 0, firstAtFloor = 0;

    for (int tick = 1; tick <= 100; ++tick)
    {
        display = ballistics (display, -120.0f);

        if (firstDark == 0 && display <= -60.0f)
            firstDark = tick;
        if (firstDashes == 0 && display <= -90.0f)
            firstDashes = tick;
        // Exact equality works here because the fall is clamped to −100 exactly rather than
        // stepping onto it.
        if (firstAtFloor == 0 && display == -100.0f)
            firstAtFloor = tick;
    }

    // Falling 1.4 dB per tick from 0: tick 42 reaches −58.8 and tick 43 reaches −60.2, tick 64
    // reaches −89.6 and tick 65 reaches −91.0, tick 71 reaches −99.4 and tick 72 is clamped to
    // −100.
    EXPECT_EQ (firstDark, 43);
    EXPECT_EQ (firstDashes, 65);
    EXPECT_EQ (firstAtFloor, 72);
}

TEST (RepaintAreas, LogicalAreasScaleToWholePixelsRoundedOutward)
{
    const struct { juce::Rectangle<float> area; int width; juce::Rectangle<int> pixels; } cases[] = {
        { qev::meterStripArea, 1000, { 420, 488, 304, 46 } },
        { qev::meterStripArea, 800, { 336, 390, 244, 38 } },
        { qev::meterStripArea, 1500, { 630, 732, 456, 69 } },
        { qev::statusLineArea, 1000, { 534, 79, 404, 20 } },
        { qev::statusLineArea, 800, { 427, 63, 324, 17 } },
        { qev::statusLineArea, 1500, { 801, 118, 606, 31 } },
        { qev::materialCaptionArea, 1000, { 78, 208, 232, 72 } },
        { qev::materialCaptionArea, 800, { 62, 166, 186, 58 } },
        { qev::materialCaptionArea, 1500, { 117, 312, 348, 108 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString() + " at width " + juce::String (c.width));
        // Left edges scale with the width: the meter strip's 420 at 1000 becomes 336 at 800 and
        // 630 at 1500. A far edge that lands between pixels is rounded up, so 724 × 0.8 = 579.2
        // gives a right edge of 580 and a width of 244.
        EXPECT_EQ (qev::toEditorPixels (c.area, c.width), c.pixels);
    }
}

using RefreshTick = EditorTest;

TEST_F (RefreshTick, MetersStartEmptyAndFollowThePublishedLevels)
{
    // The meters start at the −100 dB floor, with nothing lit.
    EXPECT_EQ (EditorTestAccess::displayedInputDb (*editor), -100.0f);
    EXPECT_EQ (EditorTestAccess::displayedOutputDb (*editor), -100.0f);

    processor.inputLevelDb = -6.0f;
    processor.outputLevelDb = -120.0f;
    tick();
    EXPECT_EQ (EditorTestAccess::displayedInputDb (*editor), -6.0f);
    // −120 lies below the floor, so the output meter stays at −100.
    EXPECT_EQ (EditorTestAccess::displayedOutputDb (*editor), -100.0f);

    processor.inputLevelDb = -120.0f;
    processor.outputLevelDb = -3.0f;
    tick();
    // The input falls a single 1.4 dB step from −6 to −7.4, while the output rises to −3 on the
    // same tick.
    EXPECT_FLOAT_EQ (EditorTestAccess::displayedInputDb (*editor), -7.4f);
    EXPECT_EQ (EditorTestAccess::displayedOutputDb (*editor), -3.0f);
}
} // namespace
