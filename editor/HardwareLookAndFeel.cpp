/*
 * Gives the editor its hardware look. The constructor decodes the knob and selector images once
 * into ImageLevels chains and sets the colours for value boxes, combo boxes, popup menus and
 * tooltips. The overrides then draw the bypass button, the combo box and the rotary sliders. Each
 * override tells controls apart by comparing the component's ID with ParameterIDs, so a control
 * matching neither drive nor core gets the plain knob, the thinner ink pointer and the smaller
 * value text. getSliderLayout places the rotary in the square of the slider's width, and
 * drawRotarySlider centres its image in whatever rectangle it receives.
 */
#include "QEVKESTAAudioProcessorEditor.h"

#include "DesignSpace.h"
#include "MakeFont.h"
#include "Palette.h"
#include "ParameterIDs.h"
#include "QEVKESTAAssets.h"

#include <cmath>

namespace
{
using HardwareLookAndFeel = QEVKESTAAudioProcessorEditor::HardwareLookAndFeel;

// Popup menus and tooltips share the first colour as their ground; the second is set only as the
// menu's highlighted-item background.
const juce::Colour menuBackgroundColour { 0xFF202A28 };
const juce::Colour menuHighlightColour { 0xFF475048 };

// Knob pointer, as fractions of the knob's side.
constexpr float pointerInnerRadius = 0.265f;
// The pointer is a radial stroke between these two radii; on a knob 254 pixels wide it runs from
// about 67.3 to 82.6 pixels out from the centre.
constexpr float pointerOuterRadius = 0.325f;
// The shadow stroke is shifted by this many pixels right and down, so it shows below and to the
// right of the pointer.
const juce::Point<float> pointerShadowOffset { 0.5f, 0.8f };

constexpr float focusRingDiameter = 0.93f; // of the knob's side
// Corner radius, in pixels, of the button's and the combo box's rounded body and outline.
constexpr float cornerSize = 3.0f;

// Controls are told apart only by component ID, and the comparison matches the exact characters of
// the parameter ID.
bool isControl (const juce::Component& component, const char* id)
{
    return component.getComponentID() == id;
}
} // namespace

HardwareLookAndFeel::HardwareLookAndFeel()
{
    // Neither the knob nor a selector frame is ever drawn smaller than the mix and core
    // controls' side at the smallest panel scale.
    const auto smallestSide = static_cast<float> (qev::mixArea.width) * qev::smallestPanelScale;

    // At the smallest panel scale the mix and core controls are 156 x 0.8 = 124.8 pixels wide, so
    // the knob chain keeps halving only while the half is at least that wide.
    knobImage = qev::ImageLevels (juce::ImageCache::getFromMemory (BinaryData::qev_kesta_knob_png,
                                                                   BinaryData::qev_kesta_knob_pngSize),
                                  smallestSide);
    // The selector strip holds three frames side by side, so its threshold is three frames' width,
    // 374.4 pixels, and a single frame never shrinks below 124.8.
    selectorImage = qev::ImageLevels (juce::ImageCache::getFromMemory (BinaryData::qev_kesta_selector_png,
                                                                       BinaryData::qev_kesta_selector_pngSize),
                                      smallestSide * static_cast<float> (qev::selectorFrameCount));

    setColour (juce::Slider::textBoxTextColourId, qev::inkColour);
    // Transparent value-box ground and outline let the panel face painted by the editor show
    // through under the numbers.
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxHighlightColourId, qev::amberColour.withAlpha (0.3f));
    setColour (juce::ComboBox::textColourId, qev::inkColour);
    setColour (juce::ComboBox::backgroundColourId, qev::backgroundColour);
    setColour (juce::PopupMenu::backgroundColourId, menuBackgroundColour);
    setColour (juce::PopupMenu::textColourId, qev::inkColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, menuHighlightColour);
    setColour (juce::PopupMenu::highlightedTextColourId, qev::inkColour);
    setColour (juce::TooltipWindow::backgroundColourId, menuBackgroundColour);
    setColour (juce::TooltipWindow::textColourId, qev::inkColour);
    setColour (juce::TooltipWindow::outlineColourId, qev::amberColour.withAlpha (0.6f));
}

// The colour argument is ignored: the body comes from the palette, darker while pressed and
// brighter while hovered, and the outline turns amber when the button or a child has keyboard
// focus.
void HardwareLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Insetting by half a pixel puts the one-pixel outline on pixel centres inside the bounds, so
    // its edges are not clipped.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);

    const auto body = shouldDrawButtonAsDown          ? qev::backgroundColour.darker (0.4f)
                      : shouldDrawButtonAsHighlighted ? qev::backgroundColour.brighter (0.45f)
                                                      : qev::backgroundColour;
    g.setColour (body);
    g.fillRoundedRectangle (bounds, cornerSize);

    const auto outline = button.hasKeyboardFocus (true) ? qev::amberColour
                                                        : qev::dimColour.withAlpha (shouldDrawButtonAsHighlighted ? 0.65f : 0.3f);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);

    // The indicator lamp, a 5 x 5 dot left of the label.
    g.setColour (button.getToggleState() ? qev::amberColour : qev::dimColour.withAlpha (0.35f));
    // The lamp spans x 13 to 18 and is centred vertically; on a 30-pixel-high button its top is at
    // 12.5.
    g.fillEllipse (13.0f, static_cast<float> (button.getHeight()) * 0.5f - 2.5f, 5.0f, 5.0f);
}

// The label follows the toggle state alone, not the button's own text, and is amber while
// bypassed.
void HardwareLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto on = button.getToggleState();

    auto area = button.getLocalBounds();
    // Clearing 24 pixels keeps the text to the right of the lamp, which ends at x 18.
    area.removeFromLeft (24); // clear of the lamp
    area.removeFromRight (8);

    g.setColour (on ? qev::amberColour : qev::inkColour);
    g.setFont (qev::makeFont (12.0f, false));
    g.drawFittedText (on ? "BYPASSED" : "BYPASS", area, juce::Justification::centred, 1, 0.0f);
}

void HardwareLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    // This is the same half-pixel inset as for the button; the max keeps a box less than one pixel
    // wide or high from getting a negative size.
    const juce::Rectangle<float> bounds { 0.5f, 0.5f, std::max (0.0f, static_cast<float> (width) - 1.0f),
                                          std::max (0.0f, static_cast<float> (height) - 1.0f) };

    g.setColour (qev::backgroundColour);
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (box.hasKeyboardFocus (true) ? qev::amberColour : qev::dimColour.withAlpha (0.3f));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);

    const auto w = static_cast<float> (width);
    const auto middle = static_cast<float> (height) * 0.5f;

    // The chevron is a downward V, 8 pixels wide and 4 high, centred on the box's middle height,
    // with its right end 11 pixels from the box's right edge.
    juce::Path chevron;
    chevron.startNewSubPath (w - 19.0f, middle - 2.0f);
    chevron.lineTo (w - 15.0f, middle + 2.0f);
    chevron.lineTo (w - 11.0f, middle - 2.0f);
    g.setColour (qev::amberColour);
    g.strokePath (chevron, juce::PathStrokeType (1.2f));
}

juce::Font HardwareLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return qev::makeFont (13.0f, false);
}

void HardwareLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPosProportional, float rotaryStartAngle,
                                            float rotaryEndAngle, juce::Slider& slider)
{
    const auto cx = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
    const auto cy = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
    // The smaller side of the given rectangle sets the image size, so the image stays square and
    // centred in a rectangle of any shape.
    const auto size = static_cast<float> (std::min (width, height));
    // Example: with a start of 1.25 pi and an end of 2.75 pi, a proportion of 0.5 gives 2 pi,
    // which points straight up.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    const auto isCore = isControl (slider, ParameterIDs::core);
    const auto isDrive = isControl (slider, ParameterIDs::drive);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);

    // If the selector image failed to decode, the core control falls back to the knob and pointer
    // like the others.
    if (isCore && selectorImage.isValid())
    {
        // One frame per material; a proportion halfway between two goes to the even frame.
        const auto lastFrame = qev::selectorFrameCount - 1;
        // Example: a proportion of 0.8 scales to 1.6 and rounds to frame 2; jlimit keeps a
        // proportion outside 0..1 on the first or last frame.
        const auto frame = juce::jlimit (0, lastFrame, juce::roundToInt (sliderPosProportional * static_cast<float> (lastFrame)));
        // A frame's rectangle starts at x = frame times side in the full image; ImageLevels maps
        // that rectangle onto whichever level it picks.
        const auto side = selectorImage.getFull().getHeight(); // the frames are square

        // The float target is truncated to whole pixels because this draw overload takes integer
        // rectangles.
        selectorImage.draw (g, { static_cast<int> (cx - size * 0.5f), static_cast<int> (cy - size * 0.5f),
                                 static_cast<int> (size), static_cast<int> (size) },
                            { frame * side, 0, side, side });
    }
    else
    {
        // The knob image itself never rotates; only the pointer drawn over it shows the value.
        knobImage.draw (g, { cx - size * 0.5f, cy - size * 0.5f, size, size });

        // Angles run clockwise from up and y grows downward, so sin gives x and minus cos gives y:
        // an angle of pi / 2 yields (1, 0), pointing right.
        const juce::Point<float> direction { std::sin (angle), -std::cos (angle) };
        const juce::Point<float> centre { cx, cy };
        const juce::Line<float> pointer { centre + direction * (size * pointerInnerRadius),
                                          centre + direction * (size * pointerOuterRadius) };

        // The shadow is drawn first and wider, so its offset dark edge shows past the pointer laid
        // on top of it.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawLine ({ pointer.getStart() + pointerShadowOffset, pointer.getEnd() + pointerShadowOffset },
                    isDrive ? 4.5f : 3.3f);

        g.setColour (isDrive ? qev::amberColour : qev::inkColour);
        g.drawLine (pointer, isDrive ? 3.0f : 2.0f);
    }

    // Focus on the slider or on its value box's editor.
    if (slider.hasKeyboardFocus (true))
    {
        // A ring 0.93 of the image's side keeps the focus mark just inside the square the image is
        // drawn in.
        const auto diameter = size * focusRingDiameter;
        g.setColour (qev::amberColour.withAlpha (0.75f));
        g.drawEllipse (cx - diameter * 0.5f, cy - diameter * 0.5f, diameter, diameter, 1.2f);
    }
}

juce::Label* HardwareLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);

    // The drive's value box uses 22-point text; every other slider uses 18.
    label->setFont (qev::makeFont (isControl (slider, ParameterIDs::drive) ? 22.0f : 18.0f, false));
    label->setJustificationType (juce::Justification::centred);

    // A label hands colours set on it to the editor it opens while the user types.
    label->setColour (juce::Label::textColourId, qev::inkColour);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, qev::inkColour);
    label->setColour (juce::Label::textWhenEditingColourId, qev::inkColour); // else the scheme's white wins
    label->setColour (juce::TextEditor::backgroundColourId, qev::backgroundColour);
    label->setColour (juce::TextEditor::outlineColourId, qev::amberColour.withAlpha (0.6f));
    label->setColour (juce::TextEditor::focusedOutlineColourId, qev::amberColour); // the frame while the user types
    label->setColour (juce::TextEditor::highlightColourId, qev::amberColour.withAlpha (0.35f));

    return label;
}

juce::Slider::SliderLayout HardwareLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto width = slider.getWidth();
    // Drive and core leave 14 pixels between the image square and the value box, and the others
    // leave 12. At a width of 254, the drive's box spans y 268 to 295, inside its 304-high area.
    // The slider's height is not consulted.
    const auto gap = (isControl (slider, ParameterIDs::drive) || isControl (slider, ParameterIDs::core)) ? 14 : 12;

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, width, width };
    layout.textBoxBounds = { 0, width + gap, width, qev::valueBoxHeight };
    return layout;
}
