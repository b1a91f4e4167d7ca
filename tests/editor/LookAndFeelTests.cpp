// The controls as the look-and-feel draws and lays them out: the selector frame for the material,
// the pointer colours, the focus ring and the knob and value-box areas.

#include "EditorTestSupport.h"
#include "MakeFont.h"
#include "Palette.h"

namespace
{
// A selector strip whose frames are smaller than the control, so it needs no halvings.
qev::ImageLevels colouredSelectorStrip()
{
    // Three frames of 64 pixels make a strip 192 wide, and a smallest drawn width of three frame
    // sides is that whole width, so the chain keeps only the full strip.
    constexpr int frameSide = 64;
    return { colourStrip (frameSide), static_cast<float> (3 * frameSide) };
}

class HardwareLookAndFeelTest : public EditorTest
{
protected:
    // Each test here changes the editor's own look-and-feel, so an image swapped in is what the
    // editor's controls then paint.
    QEVKESTAAudioProcessorEditor::HardwareLookAndFeel& lookAndFeel() { return EditorTestAccess::lookAndFeel (*editor); }

    // Draws a slider's knob area as the look-and-feel does, at a given proportion of its travel.
    juce::Image drawRotary (juce::Slider& control, float proportion)
    {
        // The knob area is the square of the slider's width, as the layout test below checks, so a
        // canvas of that side holds all of it.
        const auto side = control.getWidth();
        const auto rotary = control.getRotaryParameters();
        juce::Image image (juce::Image::ARGB, side, side, true);
        juce::Graphics g (image);
        // The start and end angles come from the slider itself, so a proportion lands on that
        // control's own travel.
        lookAndFeel().drawRotarySlider (g, 0, 0, side, side, proportion, rotary.startAngleRadians, rotary.endAngleRadians, control);
        return image;
    }
};

TEST_F (HardwareLookAndFeelTest, SelectorShowsTheFrameOfTheNearestMaterialWithHalvesToEven)
{
    lookAndFeel().selectorImage = colouredSelectorStrip();
    auto& core = slider ("core");

    // A proportion is doubled onto frames 0 to 2 and rounded half to even: 0.26 gives 0.52 and
    // frame 1, 0.25 gives exactly 0.5 and frame 0, 0.75 gives 1.5 and frame 2. Proportions outside
    // 0 to 1 take the end frames.
    const struct { float proportion; int frame; } cases[] = {
        { -0.2f, 0 }, { 0.0f, 0 }, { 0.25f, 0 }, { 0.26f, 1 }, { 0.5f, 1 }, { 0.75f, 2 }, { 1.0f, 2 }, { 1.3f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.proportion);
        const auto image = drawRotary (core, c.proportion);
        // 78 is half the core knob's 156-pixel side, so this pixel is the centre of the drawn
        // frame.
        EXPECT_TRUE (sameColour (image.getPixelAt (78, 78), stripColour (c.frame)));
    }
}

TEST_F (HardwareLookAndFeelTest, CoreControlShowsTheFrameForItsValue)
{
    lookAndFeel().selectorImage = colouredSelectorStrip();
    auto& core = slider ("core");

    for (int material = 0; material < 3; ++material)
    {
        SCOPED_TRACE (material);
        // Each material is set through the host and followed by a tick before the snapshot, so the
        // frame checked is the one the control paints for that value.
        hostSets ("core", static_cast<float> (material));
        tick();
        // The snapshot includes the children at scale 1, so its pixels use the control's own
        // coordinates, as the drawn image does above.
        const auto snapshot = core.createComponentSnapshot (core.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (sameColour (snapshot.getPixelAt (78, 78), stripColour (material)));
    }
}

TEST_F (HardwareLookAndFeelTest, PointerIsAmberOnDriveAndInkElsewhere)
{
    // Without its images the look-and-feel still draws the pointers; the core falls back to a knob.
    lookAndFeel().knobImage = {};
    // With both images cleared, the pointer is the only thing checked. The beside pixel must stay
    // fully clear.
    lookAndFeel().selectorImage = {};

    const struct { const char* id; juce::Colour pointer; } cases[] = {
        { "drive", qev::amberColour }, { "core", qev::inkColour }, { "mix", qev::inkColour },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& control = slider (c.id);
        // Halfway along the travel the pointer stands straight up, from 0.265 to 0.325 of the side
        // above the centre.
        const auto image = drawRotary (control, 0.5f);
        const auto side = static_cast<float> (control.getWidth());
        const auto centre = side * 0.5f;
        // 0.295 is the middle of the pointer's span. For the 254-wide drive this is row 127 −
        // 74.9, truncated to 52, and column 126 just left of the centre line. The pixel ten
        // columns right of centre must be clear.
        const auto onPointer = image.getPixelAt (static_cast<int> (centre) - 1, static_cast<int> (centre - side * 0.295f));
        const auto beside = image.getPixelAt (static_cast<int> (centre) + 10, static_cast<int> (centre - side * 0.295f));

        EXPECT_TRUE (sameColour (onPointer, c.pointer)) << onPointer.toDisplayString (true);
        EXPECT_EQ (beside.getAlpha(), 0);
    }
}

TEST_F (HardwareLookAndFeelTest, KeyboardFocusDrawsAnAmberRingOverTheSelector)
{
    // Taking keyboard focus needs the editor on the desktop. It is removed again as soon as both
    // snapshots exist.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    auto& core = slider ("core");

    // The unfocused snapshot is the baseline, so only pixels that the focus ring adds are counted.
    const auto unfocused = core.createComponentSnapshot (core.getLocalBounds(), true, 1.0f);
    core.grabKeyboardFocus();
    ASSERT_TRUE (core.hasKeyboardFocus (true)) << "the virtual display gave the window no focus";
    const auto focused = core.createComponentSnapshot (core.getLocalBounds(), true, 1.0f);
    editor->removeFromDesktop();

    // The ring's diameter is 0.93 of the knob's side, around its centre.
    const auto centre = static_cast<float> (core.getWidth()) * 0.5f;
    // 0.465 is half the ring's 0.93 diameter.
    const auto radius = static_cast<float> (core.getWidth()) * 0.465f;
    int amberOnRing = 0;

    // 36 samples, one every 10 degrees, clockwise from the top of the ring.
    for (int step = 0; step < 36; ++step)
    {
        const auto angle = juce::MathConstants<float>::twoPi * static_cast<float> (step) / 36.0f;
        const auto x = juce::roundToInt (centre + radius * std::sin (angle));
        const auto y = juce::roundToInt (centre - radius * std::cos (angle));
        const auto before = unfocused.getPixelAt (x, y);
        const auto after = focused.getPixelAt (x, y);

        // A sample counts only if focus raised its alpha and it leans to amber, with red more than
        // 30 above blue.
        if (after.getAlpha() > before.getAlpha() && after.getRed() > after.getBlue() + 30)
            ++amberOnRing;
    }

    // 30 of the 36 samples must hit, so a few may miss where rounding puts them off the ring.
    EXPECT_GE (amberOnRing, 30);
}

TEST_F (HardwareLookAndFeelTest, ValueEditorHasAnAmberOutlineAndInkTextWhileTheUserTypes)
{
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    for (const auto* id : { "drive", "core", "mix" })
    {
        SCOPED_TRACE (id);
        auto& valueBox = valueBoxOf (slider (id));
        // Opening the editor gives the field keyboard focus. The first snapshot shows the field as
        // it opens, and the frame and ground are checked on it.
        valueBox.showEditor();
        auto* field = valueBox.getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (true)) << "the virtual display gave the window no focus";
        const auto snapshot = field->createComponentSnapshot (field->getLocalBounds(), true, 1.0f);

        // With nothing selected, the brightest pixels are the cores of the glyphs: ink, not white.
        field->setHighlightedRegion ({});
        const auto unselected = field->createComponentSnapshot (field->getLocalBounds(), true, 1.0f);
        valueBox.hideEditor (true);

        // Starting from the background means a pixel counts only if it is brighter than the
        // ground.
        juce::Colour brightest = qev::backgroundColour;
        // The 3-pixel inset keeps the 2-pixel amber frame out of the search for the brightest
        // glyph pixel.
        for (int y = 3; y < unselected.getHeight() - 3; ++y)
            for (int x = 3; x < unselected.getWidth() - 3; ++x)
                if (unselected.getPixelAt (x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                    brightest = unselected.getPixelAt (x, y);

        EXPECT_TRUE (sameColour (brightest, qev::inkColour)) << brightest.toDisplayString (true);

        // A focused, editable field is framed 2 pixels deep along all four edges; inside the frame
        // lies the opaque field.
        const auto w = snapshot.getWidth(), h = snapshot.getHeight();
        // Two points at the middle of each edge, on the outermost row or column and the one inside
        // it, test the frame's 2-pixel depth on all four sides.
        const juce::Point<int> frame[] = { { w / 2, 0 }, { w / 2, 1 }, { w / 2, h - 1 }, { w / 2, h - 2 },
                                           { 0, h / 2 }, { 1, h / 2 }, { w - 1, h / 2 }, { w - 2, h / 2 } };

        for (const auto p : frame)
            EXPECT_TRUE (sameColour (snapshot.getPixelAt (p.x, p.y), qev::amberColour))
                << p.toString() << ": " << snapshot.getPixelAt (p.x, p.y).toDisplayString (true);

        // (3, 3) is the first pixel clear of the frame on both axes.
        EXPECT_TRUE (sameColour (snapshot.getPixelAt (3, 3), qev::backgroundColour))
            << snapshot.getPixelAt (3, 3).toDisplayString (true);
    }

    editor->removeFromDesktop();
}

TEST_F (HardwareLookAndFeelTest, KnobIsTheSquareOfTheSliderWidthWithTheValueBoxBelow)
{
    // Each knob is the square of its slider's width, and each value box is 27 high. The box starts
    // 14 below the knob for drive and core but 12 for mix.
    const struct { const char* id; juce::Rectangle<int> knob; juce::Rectangle<int> valueBox; float fontHeight; } cases[] = {
        { "drive", { 0, 0, 254, 254 }, { 0, 268, 254, 27 }, 22.0f },
        { "core", { 0, 0, 156, 156 }, { 0, 170, 156, 27 }, 18.0f },
        { "mix", { 0, 0, 156, 156 }, { 0, 168, 156, 27 }, 18.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& control = slider (c.id);
        const auto layout = lookAndFeel().getSliderLayout (control);
        EXPECT_EQ (layout.sliderBounds, c.knob);
        EXPECT_EQ (layout.textBoxBounds, c.valueBox);

        const auto& valueBox = valueBoxOf (control);
        EXPECT_EQ (valueBox.getBounds(), c.valueBox);
        EXPECT_EQ (valueBox.getFont().getHeight(), c.fontHeight);
        EXPECT_EQ (valueBox.getFont().getTypefaceName(), qev::panelTypefaceName());
        EXPECT_EQ (valueBox.getJustificationType(), juce::Justification::centred);
    }

    // A slider of another kind takes the plain branch: its value box sits 12 below the knob.
    juce::Slider other;
    other.setComponentID ("other");
    other.setBounds (0, 0, 100, 40);
    const auto layout = lookAndFeel().getSliderLayout (other);
    // The knob takes the width as its side even though the slider is only 40 high. The box then
    // starts at 100 + 12 = 112.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (0, 112, 100, 27));
}

TEST_F (HardwareLookAndFeelTest, BypassSwitchLabelAndLampFollowItsState)
{
    auto& button = bypassButton();
    // The lamp's centre is 15 pixels in from the left, halfway down the button.
    const auto lampCentre = juce::Point<int> (15, button.getHeight() / 2);

    const struct { bool on; juce::Colour lamp; bool amberLabel; } cases[] = {
        { true, qev::amberColour, true },
        { false, qev::dimColour.withAlpha (0.35f), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.on);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto snapshot = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        // The off lamp is dim at 35% alpha, so the expected pixel is that colour laid over the
        // background, not the colour alone.
        const auto expectedLamp = qev::backgroundColour.overlaidWith (c.lamp);
        EXPECT_TRUE (sameColour (snapshot.getPixelAt (lampCentre.x, lampCentre.y), expectedLamp))
            << snapshot.getPixelAt (lampCentre.x, lampCentre.y).toDisplayString (true);

        // The label, clear of the lamp: "BYPASSED" in amber when on, "BYPASS" in ink when off.
        int amberPixels = 0;
        // Columns from 24 skip the lamp, and the other bounds leave a small margin inside the
        // button's edges.
        for (int y = 2; y < button.getHeight() - 2; ++y)
            for (int x = 24; x < button.getWidth() - 8; ++x)
                if (const auto p = snapshot.getPixelAt (x, y); p.getRed() > p.getBlue() + 40)
                    ++amberPixels;

        // More than 20 amber-leaning pixels means an amber label. An ink label should give far
        // fewer.
        EXPECT_EQ (amberPixels > 20, c.amberLabel) << amberPixels;
    }
}
} // namespace
