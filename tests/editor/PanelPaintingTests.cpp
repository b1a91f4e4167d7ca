// The panel's face checked on its pixels: meters, read-outs, the status line and the material
// captions. The background picture is left out so that every caption stands on the plain ground.

#include "EditorTestSupport.h"
#include "MakeFont.h"
#include "Palette.h"

namespace
{
bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

class PanelPainting : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        EditorTestAccess::fasciaImage (*editor) = {};
    }

    // The editor's own face at 1000 x 580, without the controls.
    juce::Image paintFace()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paint (g);
        return image;
    }

    // One caption alone on the plain ground, drawn as the panel draws its captions.
    juce::Image referenceCaption (const juce::String& text, juce::Rectangle<int> area, float height, juce::Colour colour,
                                  juce::Justification justification)
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (qev::backgroundColour);
        g.setColour (colour);
        g.setFont (qev::makeFont (height, false));
        g.drawFittedText (text, area, justification, 1);
        return image;
    }

    struct LitSegments
    {
        int meterColoured = 0;
        int amber = 0;
    };

    // Samples one whole pixel inside each of the 35 segments of the row whose top edge is at y.
    static LitSegments countLitSegments (const juce::Image& face, int rowTop)
    {
        LitSegments lit;

        for (int i = 0; i < 35; ++i)
        {
            const auto pixel = face.getPixelAt (static_cast<int> (std::ceil (468.0f + static_cast<float> (i) * 5.5f)), rowTop + 2);

            if (sameColour (pixel, qev::meterColour))
                ++lit.meterColoured;
            else if (sameColour (pixel, qev::amberColour))
                ++lit.amber;
        }

        return lit;
    }

    const juce::Rectangle<int> inputReadout { 671, 494, 44, 16 };
    const juce::Rectangle<int> statusLine { 534, 80, 401, 17 };
};

TEST_F (PanelPainting, MeterLightsItsSegmentsForTheDisplayedLevel)
{
    const struct { float levelDb; int meterColoured; int amber; } cases[] = {
        { -100.0f, 0, 0 }, { -60.0f, 0, 0 }, { -30.0f, 18, 0 }, { -6.0f, 32, 0 }, { -3.0f, 32, 2 }, { 0.0f, 32, 3 }, { 48.0f, 32, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levelDb);
        EditorTestAccess::displayedInputDb (*editor) = c.levelDb;
        EditorTestAccess::displayedOutputDb (*editor) = -100.0f;
        const auto face = paintFace();

        const auto input = countLitSegments (face, 499);
        EXPECT_EQ (input.meterColoured, c.meterColoured);
        EXPECT_EQ (input.amber, c.amber);

        const auto output = countLitSegments (face, 517);
        EXPECT_EQ (output.meterColoured + output.amber, 0);
    }
}

TEST_F (PanelPainting, ReadOutShowsOneDecimalInInkAmberAboveZeroAndDashesAtTheFloor)
{
    const struct { float levelDb; const char* text; juce::Colour colour; } cases[] = {
        { -90.0f, "--", qev::inkColour },   { -100.0f, "--", qev::inkColour }, { -89.9f, "-89.9", qev::inkColour },
        { -6.0f, "-6.0", qev::inkColour },  { 0.0f, "0.0", qev::inkColour },   { 0.1f, "0.1", qev::amberColour },
        { 48.0f, "48.0", qev::amberColour },
        // Every level that rounds to zero reads "0.0", never "-0.0"; its colour still follows the level.
        { -0.0f, "0.0", qev::inkColour },   { -0.01f, "0.0", qev::inkColour }, { -0.049f, "0.0", qev::inkColour },
        { 0.049f, "0.0", qev::amberColour }, { -0.051f, "-0.1", qev::inkColour }, { -0.1f, "-0.1", qev::inkColour },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levelDb);
        EditorTestAccess::displayedInputDb (*editor) = c.levelDb;
        const auto expected = referenceCaption (c.text, inputReadout, 10.5f, c.colour, juce::Justification::centredRight);
        EXPECT_TRUE (sameArea (paintFace(), expected, inputReadout));
    }
}

TEST_F (PanelPainting, StatusLineShowsBypassFromTheSwitchOrFromTheProcessor)
{
    const auto bypassed = referenceCaption ("BYPASSED", statusLine, 10.5f, qev::amberColour, juce::Justification::centredRight);
    const auto running = referenceCaption ("MAGNETIC CHARACTER / AUTO LEVEL", statusLine, 10.5f, qev::dimColour,
                                           juce::Justification::centredRight);

    const struct { bool switchOn; bool processorBypassed; bool showsBypassed; } cases[] = {
        { false, false, false }, { false, true, true }, { true, false, true }, { true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("switch ") + (c.switchOn ? "on" : "off") + ", processor " + (c.processorBypassed ? "on" : "off"));
        bypassButton().setToggleState (c.switchOn, juce::dontSendNotification);
        processor.bypassActive = c.processorBypassed;
        EXPECT_TRUE (sameArea (paintFace(), c.showsBypassed ? bypassed : running, statusLine));
    }

    processor.bypassActive = false;
}

TEST_F (PanelPainting, MaterialCaptionFollowsTheCoreSlider)
{
    const juce::Rectangle<int> captions[] = { { 81, 237, 82, 20 }, { 155, 216, 80, 20 }, { 231, 237, 76, 20 } };
    auto& core = slider ("core");

    juce::Image faces[3];
    for (int material = 0; material < 3; ++material)
    {
        // Without notification: the caption follows the slider even before the parameter does.
        core.setValue (material, juce::dontSendNotification);
        faces[material] = paintFace();
    }
    EXPECT_EQ (plainValue ("core"), 0.0f);

    // Where two faces differ within a caption's box, that caption changed colour: its text pixels
    // lean to amber (red well above blue) when selected and to the neutral dim colour when not.
    auto meanRedOverBlue = [] (const juce::Image& face, const juce::Image& other, juce::Rectangle<int> area, int& count)
    {
        double sum = 0.0;
        count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (face.getPixelAt (x, y) != other.getPixelAt (x, y))
                {
                    const auto p = face.getPixelAt (x, y);
                    sum += p.getRed() - p.getBlue();
                    ++count;
                }
        return count > 0 ? sum / count : 0.0;
    };

    for (int caption = 0; caption < 3; ++caption)
    {
        SCOPED_TRACE (caption);
        const auto other = (caption + 1) % 3;
        int changedPixels = 0;
        const auto selected = meanRedOverBlue (faces[caption], faces[other], captions[caption], changedPixels);
        const auto unselected = meanRedOverBlue (faces[other], faces[caption], captions[caption], changedPixels);

        EXPECT_GT (changedPixels, 20);
        EXPECT_GT (selected, 25.0);
        EXPECT_LT (unselected, 5.0);
    }
}
} // namespace
