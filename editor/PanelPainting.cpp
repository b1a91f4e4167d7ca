// The panel's own face (background, captions, scales, hot zone, meters) and the 30 Hz refresh that
// follows the host and moves the meters. The controls draw themselves over this face.

#include "QEVKESTAAudioProcessorEditor.h"

#include "DesignSpace.h"
#include "MakeFont.h"
#include "Palette.h"

#include <cmath>

namespace
{
// Segments light from the left along a row of 35. At a pitch of 5.5, the row spans x 468 to 658 in
// design units, inside meterStripArea.
constexpr int meterSegmentCount = 35;
constexpr int meterAmberSegments = 3;     // the top three segments light in amber
constexpr float meterFloorDb = -60.0f;    // a level at or below this lights nothing
constexpr float meterSpanDb = 60.0f;      // from the floor to 0 dB
constexpr float meterLeft = 468.0f;
constexpr float meterSegmentPitch = 5.5f; // segments 3 wide with gaps of 2.5
constexpr float meterSegmentWidth = 3.0f;
constexpr float meterSegmentHeight = 5.0f;
constexpr float readoutFloorDb = -90.0f;  // at or below this the read-out shows "--"

// Displayed levels are clamped to -100..48 dB and fall by 1.4 dB per timer tick; falling from 0 dB
// to the meter's -60 dB floor takes about 43 ticks.
constexpr float ballisticsFloorDb = -100.0f;
constexpr float ballisticsCeilingDb = 48.0f;
constexpr float ballisticsFallPerTickDb = 1.4f;

// On the drive's 21-tick scale, this makes ticks 0, 5, 10, 15 and 20 major; on the mix's 11, ticks
// 0, 5 and 10; the core's 3 are all major.
constexpr int majorTickEvery = 5;
constexpr int shortScaleTickCount = 5;    // on scales this short every tick is major

const juce::Justification left = juce::Justification::centredLeft;
const juce::Justification right = juce::Justification::centredRight;
const juce::Justification centred = juce::Justification::centred;

// The panel shows bypass when the switch is on or, failing that, when the last block was bypassed.
bool panelBypassed (const juce::Button& bypassButton, const QEVKESTAAudioProcessor& processor)
{
    return bypassButton.getToggleState() || processor.bypassActive.load();
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
                  juce::Colour colour, juce::Justification justification, bool bold)
{
    g.setColour (colour);
    g.setFont (qev::makeFont (height, bold));
    g.drawFittedText (text, area, justification, 1);
}

// The level with one decimal; a level that rounds to zero reads "0.0", never "-0.0".
juce::String readoutText (float levelDb)
{
    // Formatting with one decimal place turns a small negative such as -0.04 into "-0.0", which
    // the check below replaces.
    const juce::String text (levelDb, 1);
    return text == "-0.0" ? juce::String ("0.0") : text;
}

void drawScaleTicks (juce::Graphics& g, juce::Point<float> centre, float radius, int count,
                     float startAngle, float endAngle)
{
    // Example: the drive's 21 ticks span 1.25 pi to 2.75 pi in steps of 0.075 pi, so tick 16 lands
    // on 2.45 pi, where the hot zone begins.
    for (int i = 0; i < count; ++i)
    {
        // A lone tick sits at the start; no caller draws one.
        const auto angle = count > 1 ? (static_cast<float> (i) * (endAngle - startAngle)) / static_cast<float> (count - 1)
                                           + startAngle
                                     : startAngle;
        const auto major = count <= shortScaleTickCount || i % majorTickEvery == 0;
        const auto length = major ? 8.0f : 4.0f;
        const auto sine = std::sin (angle);
        const auto cosine = std::cos (angle);

        g.setColour (qev::dimColour.withAlpha (major ? 0.9f : 0.5f));
        // Points use the same clockwise-from-up convention as the knob pointer: x grows with sin
        // and y shrinks with cos.
        g.drawLine (centre.x + radius * sine, centre.y - radius * cosine,
                    centre.x + (radius + length) * sine, centre.y - (radius + length) * cosine,
                    major ? 1.3f : 1.0f);
    }
}
} // namespace

void QEVKESTAAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The ground is filled before the scale transform, so it covers the whole editor even when its
    // height differs from 0.58 of its width; everything after this is in design units.
    g.fillAll (qev::backgroundColour);
    g.addTransform (juce::AffineTransform::scale (qev::panelScale (getWidth())));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // ImageLevels reads the scale just added through the context's physical pixel scale, so the
    // fascia's level follows the editor's width.
    fasciaImage.draw (g, { 0.0f, 0.0f, static_cast<float> (qev::designWidth), static_cast<float> (qev::designHeight) });

    const auto bypassed = panelBypassed (bypassButton, processorRef);
    // The rounded, clamped value of sliders[1] picks which of the three material captions is drawn
    // in amber.
    const auto material = juce::jlimit (0, 2, juce::roundToInt (sliders[1].getValue()));
    const auto materialColour = [material] (int index) { return material == index ? qev::amberColour : qev::dimColour; };

    drawCaption (g, "QEV", { 53, 44, 91, 45 }, 42.0f, qev::inkColour, left, true);
    g.setColour (qev::dimColour.withAlpha (0.6f));
    g.fillRect (162, 52, 1, 32);
    drawCaption (g, "KESTA", { 183, 43, 157, 47 }, 43.0f, qev::inkColour, left, false);
    drawCaption (g, "TRANSFORMER SATURATION", { 534, 50, 402, 26 }, 19.0f, qev::inkColour, right, false);
    drawCaption (g, bypassed ? "BYPASSED" : "MAGNETIC CHARACTER / AUTO LEVEL", { 534, 80, 401, 17 }, 10.5f,
                 bypassed ? qev::amberColour : qev::dimColour, right, false);

    drawCaption (g, "CORE", { 125, 167, 140, 26 }, 18.0f, qev::inkColour, centred, false);
    drawCaption (g, "NICKEL", { 81, 237, 82, 20 }, 10.5f, materialColour (0), centred, false);
    drawCaption (g, "ALLOY", { 155, 216, 80, 20 }, 10.5f, materialColour (1), centred, false);
    drawCaption (g, "STEEL", { 231, 237, 76, 20 }, 10.5f, materialColour (2), centred, false);
    // The core's three ticks run from minus to plus selectorHalfTravel, the same directions as
    // selectorStartAngle and selectorEndAngle, which lie one turn further on.
    drawScaleTicks (g, qev::coreArea.imageCentre(), 73.0f, 3, -qev::selectorHalfTravel, qev::selectorHalfTravel);
    drawCaption (g, "MAGNETIC MATERIAL", { 88, 425, 214, 17 }, 10.0f, qev::dimColour, centred, false);

    drawCaption (g, "KESTA", { 380, 132, 220, 34 }, 24.0f, qev::amberColour, centred, false);
    drawScaleTicks (g, qev::driveArea.imageCentre(), 128.0f, 21, qev::knobStartAngle, qev::knobEndAngle);

    // The hot zone: the last fifth of the drive's travel, just outside its major ticks.
    const auto driveCentre = qev::driveArea.imageCentre();
    juce::Path hotZone;
    // Radius 139 clears the drive's ticks, which reach from 128 to 136; the arc runs from 2.45 pi
    // to 2.75 pi.
    hotZone.addCentredArc (driveCentre.x, driveCentre.y, 139.0f, 139.0f, 0.0f, qev::hotZoneStartAngle, qev::knobEndAngle, true);
    g.setColour (qev::amberColour.withAlpha (0.6f));
    g.strokePath (hotZone, juce::PathStrokeType (1.2f));

    drawCaption (g, "0", { 376, 399, 27, 20 }, 11.0f, qev::dimColour, centred, false);
    drawCaption (g, "100", { 578, 399, 35, 20 }, 11.0f, qev::amberColour, centred, false);

    drawCaption (g, "MIX", { 715, 167, 140, 26 }, 18.0f, qev::inkColour, centred, false);
    drawScaleTicks (g, qev::mixArea.imageCentre(), 80.0f, 11, qev::knobStartAngle, qev::knobEndAngle);
    drawCaption (g, "DRY / WET", { 678, 425, 214, 17 }, 10.0f, qev::dimColour, centred, false);

    drawCaption (g, "PRESET", { 67, 501, 51, 20 }, 10.5f, qev::dimColour, left, false);
    // The meters show the smoothed levels kept by timerCallback, not the processor's raw readings.
    drawLevelMeter (g, 499.0f, "IN", displayedInputDb);
    drawLevelMeter (g, 517.0f, "OUT", displayedOutputDb);
    drawCaption (g, "dBFS", { 724, 502, 32, 15 }, 9.5f, qev::dimColour, centred, false);

    drawCaption (g, "QEV AUDIO ENGINEERING", { 52, 549, 280, 15 }, 9.5f, qev::dimColour.withAlpha (0.65f), left, false);
    drawCaption (g, "KESTA / 01", { 844, 549, 102, 15 }, 9.5f, qev::dimColour.withAlpha (0.65f), right, false);
}

void QEVKESTAAudioProcessorEditor::drawLevelMeter (juce::Graphics& g, float y, const char* label, float levelDb) const
{
    const auto yi = static_cast<int> (y);
    drawCaption (g, label, { 429, yi - 5, 28, 16 }, 10.0f, qev::dimColour, left, false);

    // Example: -30 dB gives a fraction of 0.5 and a litCount of 17.5, lighting segments 0 to 17.
    // The amber segments 32 to 34 need a litCount above 32, which means a level above about -5.1
    // dB.
    const auto fraction = juce::jlimit (0.0f, 1.0f, (levelDb - meterFloorDb) / meterSpanDb);
    const auto litCount = fraction * static_cast<float> (meterSegmentCount);

    for (int i = 0; i < meterSegmentCount; ++i)
    {
        if (litCount > static_cast<float> (i))
            g.setColour (i >= meterSegmentCount - meterAmberSegments ? qev::amberColour : qev::meterColour);
        else
            g.setColour (qev::dimColour.withAlpha (0.14f));

        g.fillRect (juce::Rectangle<float> (meterLeft + static_cast<float> (i) * meterSegmentPitch, y,
                                            meterSegmentWidth, meterSegmentHeight));
    }

    // The read-out turns amber only above 0 dB.
    const auto readoutColour = levelDb > 0.0f ? qev::amberColour : qev::inkColour;
    const auto readout = levelDb > readoutFloorDb ? readoutText (levelDb) : juce::String ("--");
    drawCaption (g, readout, { 671, yi - 5, 44, 16 }, 10.5f, readoutColour, right, false);
}

float QEVKESTAAudioProcessorEditor::applyMeterBallistics (float currentDb, float rawDb)
{
    // Non-finite readings, such as minus infinity, and readings under -100 dB map to the floor;
    // readings over 48 dB are held at 48.
    const auto target = (! std::isfinite (rawDb) || rawDb < ballisticsFloorDb) ? ballisticsFloorDb
                                                                              : std::min (rawDb, ballisticsCeilingDb);

    if (target > currentDb)
        return target; // rises at once

    // Example: a shown level of -10 dB with a reading of -40 falls to -11.4 on this tick; the max
    // stops the fall at the target rather than passing it.
    return std::max (currentDb - ballisticsFallPerTickDb, target);
}

void QEVKESTAAudioProcessorEditor::timerCallback()
{
    // Parameters are synced before the meters advance. The fall rate is applied once per call, so
    // the ballistics depend on one call per tick.
    syncFromParameters();

    displayedInputDb = applyMeterBallistics (displayedInputDb, processorRef.inputLevelDb.load());
    displayedOutputDb = applyMeterBallistics (displayedOutputDb, processorRef.outputLevelDb.load());

    // Only the meters and, when it changes, the status line are redrawn on a tick.
    repaint (qev::toEditorPixels (qev::meterStripArea, getWidth()));

    const auto bypassed = panelBypassed (bypassButton, processorRef);

    // The bypass state is compared with the one seen at the previous tick, so the status line is
    // repainted only on the tick where it changes; paint itself reads the state afresh.
    if (bypassed != lastBypassShown)
    {
        lastBypassShown = bypassed;
        // toEditorPixels rounds outward, so the whole status line, scaled to the current width, is
        // marked for repainting.
        repaint (qev::toEditorPixels (qev::statusLineArea, getWidth()));
    }
}
