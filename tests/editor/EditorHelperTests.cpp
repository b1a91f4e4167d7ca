// The editor's small helpers: the tolerance comparison that decides whether a change is sent, the
// percentage text, and the panel's typeface.

#include "ApproximatelyEqual.h"
#include "MakeFont.h"
#include "PercentageText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Judging by the cases, two values are equal when they differ by at most epsilon times the larger
// of their magnitudes, with the smallest normal value as a floor near zero. At 1 that allows
// exactly one epsilon, so 1 + 2ε fails.
TEST (ApproximatelyEqual, FloatsWithinEpsilonOfTheLargerMagnitudeAreEqual)
{
    constexpr auto epsilon = std::numeric_limits<float>::epsilon();
    // Near zero, epsilon times the larger magnitude falls far below any representable step, so the
    // floor decides: 0 against min is equal, and 0 against 2 × min is not.
    constexpr auto smallestNormal = std::numeric_limits<float>::min();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    // At one half a float step is ε/2 and the allowance is 0.5 × ε, so one nextafter step fits
    // exactly and two steps (ε) do not.
    const struct { float a; float b; bool equal; const char* why; } cases[] = {
        { 0.25f, 0.25f, true, "identical" },
        { 1.0f, 1.0f + epsilon, true, "one epsilon apart at 1" },
        { 1.0f, 1.0f + 2.0f * epsilon, false, "two epsilons apart at 1" },
        { -1.0f, -1.0f - epsilon, true, "negative values compare by magnitude" },
        { 0.0f, smallestNormal, true, "within the smallest normal value" },
        { 0.0f, 2.0f * smallestNormal, false, "beyond the smallest normal value near zero" },
        { 0.5f, std::nextafter (0.5f, 1.0f), true, "one rounding step at one half" },
        { 0.5f, std::nextafter (std::nextafter (0.5f, 1.0f), 1.0f), false, "two rounding steps at one half" },
        { 0.25f, 0.2501f, false, "a real change" },
        { inf, inf, true, "infinities equal only themselves" },
        { inf, -inf, false, "opposite infinities" },
        { inf, 1.0f, false, "infinity against a number" },
        { nan, nan, false, "not a number equals nothing" },
    };

    // Each pair is checked in both orders because the rule takes the larger magnitude whichever
    // argument it arrives in, so the result must be symmetric.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (qev::approximatelyEqual (c.a, c.b), c.equal);
        EXPECT_EQ (qev::approximatelyEqual (c.b, c.a), c.equal);
    }
}

TEST (ApproximatelyEqual, DoublesUseTheirOwnEpsilon)
{
    constexpr auto epsilon = std::numeric_limits<double>::epsilon();

    EXPECT_TRUE (qev::approximatelyEqual (40.0, 40.0 * (1.0 + epsilon)));
    // 40.0f + 0.01f widened differs from 40 by about 0.01, many orders above 40 times double's
    // epsilon.
    EXPECT_FALSE (qev::approximatelyEqual (40.0, static_cast<double> (40.0f + 0.01f)));
    EXPECT_FALSE (qev::approximatelyEqual (33.33, static_cast<double> (33.33f))) << "a float step widened is not the double";
}

// The cases expect one decimal place plus " %". 0.01f × 9999 widens to just under 100 and rounds
// to "100.0 %", and 99.94 rounds down to "99.9 %".
TEST (PercentageText, ShowsOneDecimalPlaceAndReadsTheLeadingNumber)
{
    const struct { double value; const char* text; } shown[] = {
        { 25.0, "25.0 %" }, { 0.0, "0.0 %" }, { 100.0, "100.0 %" }, { static_cast<double> (0.01f * 9999.0f), "100.0 %" },
        { 33.32999801635742, "33.3 %" }, { 99.94, "99.9 %" },
    };
    for (const auto& s : shown)
        EXPECT_EQ (qev::percentageTextFromValue (s.value), s.text) << s.value;

    // Reading takes the leading number, so leading spaces and a trailing " %" are skipped. Text
    // with no leading number, or empty text, reads as 0.
    const struct { const char* text; double value; } read[] = {
        { "150", 150.0 }, { "-3", -3.0 }, { "33.333", 33.333 }, { "42.5 %", 42.5 }, { "  7", 7.0 }, { "loud", 0.0 }, { "", 0.0 },
    };
    for (const auto& r : read)
        EXPECT_EQ (qev::percentageValueFromText (r.text), r.value) << r.text;
}

// The expected name is the first-choice face when it is installed and the fallback face otherwise.
// The second check requires that the chosen face really is installed.
TEST (PanelTypeface, AsksForBahnschriftAndStandsInWithRobotoCondensed)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    const auto expected = installed.contains ("Bahnschrift") ? "Bahnschrift" : "Roboto Condensed";
    EXPECT_EQ (qev::panelTypefaceName(), expected);
    EXPECT_TRUE (installed.contains (qev::panelTypefaceName())) << "the stand-in comes from fonts-roboto-unhinted";

    // Each height and bold flag must pass through makeFont unchanged, on the expected face and
    // never italic.
    const struct { float height; bool bold; } fonts[] = { { 42.0f, true }, { 10.5f, false }, { 9.5f, false } };
    for (const auto& f : fonts)
    {
        const auto font = qev::makeFont (f.height, f.bold);
        EXPECT_EQ (font.getTypefaceName(), expected);
        EXPECT_FLOAT_EQ (font.getHeight(), f.height);
        EXPECT_EQ (font.isBold(), f.bold);
        EXPECT_FALSE (font.isItalic());
    }
}
} // namespace
