#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor is laid out and drawn in the units of a 1000 x 580 panel, scaled as a whole to the
// editor's width. The asset renderer draws the panel images to the same facts.
namespace qev
{
inline constexpr int designWidth = 1000;
inline constexpr int designHeight = 580;

// The narrowest the editor may be: on a display of one pixel per unit or more, the panel is never
// drawn at a smaller scale.
inline constexpr int minimumEditorWidth = 800;
inline constexpr float smallestPanelScale = static_cast<float> (minimumEditorWidth) / static_cast<float> (designWidth);

// Angles in radians clockwise from straight up, each computed in single precision.
inline constexpr float pi = juce::MathConstants<float>::pi;
inline constexpr float knobStartAngle = pi * 1.25f;            // drive and mix: 135 degrees left of up
inline constexpr float knobEndAngle = pi * 2.75f;              // ... to 135 degrees right of up
inline constexpr float selectorStartAngle = pi * 5.0f / 3.0f;  // core: 60 degrees left of up
inline constexpr float selectorEndAngle = pi * 7.0f / 3.0f;    // ... to 60 degrees right of up
inline constexpr float selectorHalfTravel = pi / 3.0f;         // the same travel, measured from straight up
inline constexpr float hotZoneStartAngle = pi * 2.45f;         // the drive scale's tick 16 of 0..20

// The core selector's image: one square frame per material side by side, its handle turned
// clockwise from straight up to each detent's angle.
inline constexpr int selectorFrameCount = 3;
inline constexpr float selectorHandleDegrees[selectorFrameCount] = { -60.0f, 0.0f, 60.0f };

// The area of a rotary control. The look-and-feel draws the control's image in the square of the
// area's width at its top and the value box below it; the panel's recess lies under that square.
struct ControlArea
{
    int x, y, width, height;

    constexpr float imageSide() const { return static_cast<float> (width); }
    constexpr juce::Point<float> imageCentre() const
    {
        return { static_cast<float> (x) + 0.5f * imageSide(), static_cast<float> (y) + 0.5f * imageSide() };
    }
    juce::Rectangle<int> bounds() const { return { x, y, width, height }; }
};

inline constexpr ControlArea driveArea { 363, 176, 254, 304 };
inline constexpr ControlArea coreArea { 117, 225, 156, 212 };
inline constexpr ControlArea mixArea { 707, 225, 156, 212 };

// The value box under each rotary control.
inline constexpr int valueBoxHeight = 27;

// Areas of the panel that the editor repaints on their own.
inline const juce::Rectangle<float> materialCaptionArea { 78.0f, 208.0f, 232.0f, 72.0f }; // "NICKEL" to "STEEL"
inline const juce::Rectangle<float> meterStripArea { 420.0f, 488.0f, 304.0f, 46.0f };     // both meters
inline const juce::Rectangle<float> statusLineArea { 534.0f, 79.0f, 404.0f, 20.0f };      // encloses the status caption

// Design units to pixels: the editor's width over 1000, in single precision. The height is not
// consulted, so a size of another aspect ratio still scales by the width alone.
inline float panelScale (int editorWidth)
{
    return static_cast<float> (editorWidth) / static_cast<float> (designWidth);
}

// A design-space area in the editor's pixels, rounded outward so a repaint covers all of it.
inline juce::Rectangle<int> toEditorPixels (juce::Rectangle<float> area, int editorWidth)
{
    return area.transformedBy (juce::AffineTransform::scale (panelScale (editorWidth)))
        .getSmallestIntegerContainer();
}
} // namespace qev
