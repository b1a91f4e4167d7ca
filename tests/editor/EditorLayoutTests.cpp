// The editor's size, its limits and aspect ratio, the panel's scale, where the controls sit, and
// what the preset box and the tooltips hold.

#include "EditorTestSupport.h"

namespace
{
// The panel is reached as the drive slider's parent, and its scale is read from the transform's x
// entry alone. That is enough because the panel is scaled the same on both axes.
class EditorLayout : public EditorTest
{
protected:
    juce::Component& panel() { return *slider ("drive").getParentComponent(); }

    float panelScale() { return panel().getTransform().mat00; }
};

TEST_F (EditorLayout, FreshEditorIsAtDesignSizeWithItsTimerRunning)
{
    // At the design size of 1000 × 580 the panel fills the editor in its own coordinates and
    // carries no transform.
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 580);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 1000, 580));
    EXPECT_TRUE (panel().getTransform().isIdentity());
    // 1000 / 30 is integer division, giving 33 ms, about 30 refreshes a second. timerInterval
    // returns 0 for a stopped timer, so this also proves the timer runs.
    EXPECT_EQ (EditorTestAccess::timerInterval (*editor), 1000 / 30);
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorLayout, ResizeRequestsStayWithinTheLimitsAtTheFixedAspectRatio)
{
    // Both limits keep the 1000:580 shape. 3000 × 1740 is clamped to 1500 × 870, 400 × 232 is
    // raised to 800 × 464, and the panel scale is width / 1000, for example 1200 gives 1.2.
    const struct { juce::Rectangle<int> requested; int width; int height; } cases[] = {
        { { 0, 0, 3000, 1740 }, 1500, 870 },
        { { 0, 0, 400, 232 }, 800, 464 },
        { { 0, 0, 1500, 870 }, 1500, 870 },
        { { 0, 0, 1200, 696 }, 1200, 696 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested.toString());
        editor->setBoundsConstrained (c.requested);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_FLOAT_EQ (panelScale(), static_cast<float> (c.width) / 1000.0f);
    }

    // Requests of another shape come back at the panel's shape.
    const juce::Rectangle<int> otherShapes[] = { { 0, 0, 1400, 600 }, { 0, 0, 900, 800 }, { 0, 0, 2000, 300 } };

    for (const auto& requested : otherShapes)
    {
        SCOPED_TRACE (requested.toString());
        editor->setBoundsConstrained (requested);
        EXPECT_GE (editor->getWidth(), 800);
        EXPECT_LE (editor->getWidth(), 1500);
        EXPECT_GE (editor->getHeight(), 464);
        EXPECT_LE (editor->getHeight(), 870);
        // Heights are whole pixels, so the ratio can only come near 1000 / 580 ≈ 1.724, hence the
        // 0.005 allowance.
        EXPECT_NEAR (static_cast<double> (editor->getWidth()) / editor->getHeight(), 1000.0 / 580.0, 0.005);
    }
}

TEST_F (EditorLayout, SizeForcedAtAnotherShapeScalesByTheWidthAlone)
{
    // setSize bypasses the constrainer. Scale still comes from the width, 1200 / 1000 = 1.2, so
    // the panel spans 580 × 1.2 = 696 pixels of height against the editor's 500, with no offset.
    editor->setSize (1200, 500);

    const auto transform = panel().getTransform();
    EXPECT_FLOAT_EQ (transform.mat00, 1.2f);
    EXPECT_FLOAT_EQ (transform.mat11, 1.2f);
    EXPECT_EQ (transform.mat02, 0.0f);
    EXPECT_EQ (transform.mat12, 0.0f);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 1000, 580));
    // Controls keep their design-space bounds. Only the panel's transform changes with size.
    EXPECT_EQ (slider ("drive").getBounds(), juce::Rectangle<int> (363, 176, 254, 304));
}

TEST_F (EditorLayout, ControlsKeepTheirDesignSpaceBoundsAtEveryScale)
{
    const struct { const char* id; juce::Rectangle<int> bounds; } controls[] = {
        { "drive", { 363, 176, 254, 304 } }, { "core", { 117, 225, 156, 212 } }, { "mix", { 707, 225, 156, 212 } },
        { "presets", { 124, 496, 251, 29 } }, { "bypass", { 790, 496, 139, 29 } },
    };

    for (const int width : { 800, 1000, 1500 })
    {
        // width × 580 / 1000 is exact for 800, 1000 and 1500 (464, 580, 870), so the request
        // already has the fixed shape and the width must come back unchanged.
        editor->setBoundsConstrained ({ 0, 0, width, width * 580 / 1000 });
        ASSERT_EQ (editor->getWidth(), width);
        const auto scale = static_cast<float> (width) / 1000.0f;

        for (const auto& c : controls)
        {
            SCOPED_TRACE (juce::String (c.id) + " at width " + juce::String (width));
            auto& control = findControl<juce::Component> (*editor, c.id);
            EXPECT_EQ (control.getBounds(), c.bounds);

            // Where the control's corners land in the editor's pixels.
            const auto topLeft = editor->getLocalPoint (&control, juce::Point<float>());
            const auto bottomRight = editor->getLocalPoint (&control, juce::Point<float> (static_cast<float> (c.bounds.getWidth()),
                                                                                         static_cast<float> (c.bounds.getHeight())));
            EXPECT_NEAR (topLeft.x, static_cast<float> (c.bounds.getX()) * scale, 1.0e-3);
            EXPECT_NEAR (topLeft.y, static_cast<float> (c.bounds.getY()) * scale, 1.0e-3);
            EXPECT_NEAR (bottomRight.x, static_cast<float> (c.bounds.getRight()) * scale, 1.0e-3);
            EXPECT_NEAR (bottomRight.y, static_cast<float> (c.bounds.getBottom()) * scale, 1.0e-3);
        }
    }
}

TEST_F (EditorLayout, PresetBoxListsTheEightFactoryProgramsInOrder)
{
    auto& box = presetBox();

    // Item IDs run from 1 to 8 because a combo box reserves ID 0 for no selection. Each item's
    // text must match the processor's program name at the same index.
    ASSERT_EQ (box.getNumItems(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), processor.getProgramName (i));
    }
    EXPECT_EQ (box.getItemText (0), "01 - Nickel / Quiet Weight");
    EXPECT_EQ (box.getItemText (7), "08 - Steel / Foundry");
    EXPECT_EQ (box.getName(), "Factory presets");
}

TEST_F (EditorLayout, EveryControlCarriesItsTooltip)
{
    const struct { const char* id; const char* tooltip; } cases[] = {
        { "drive", "Excites the transformer core. Low settings add gentle density; the final part of the range pushes deep "
                   "into magnetic saturation. Automatic level compensation follows the control while preserving core "
                   "compression. Shift-drag for fine adjustment. Double-click resets." },
        { "core", "Select the core profile: Nickel, Alloy or Steel. Alloy and Steel progressively increase magnetic headroom. "
                  "Drag, or use the arrow keys to select a detent." },
        { "mix", "Dry/wet blend. 0% is latency-aligned dry input; 100% is the transformer signal with automatic level "
                 "compensation. Double-click restores 100%." },
        { "presets", "Starting points for subtle density, stronger core compression and extreme saturation. Adjust KESTA to "
                     "suit your source level." },
        { "bypass", "Latency-compensated bypass with a short crossfade. Amber means bypass is active." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The tooltip is read through TooltipClient so that sliders, the combo box and the button
        // are all checked the same way. The ASSERT stops a control that is not a client before it
        // is dereferenced.
        auto* client = dynamic_cast<juce::TooltipClient*> (&findControl<juce::Component> (*editor, c.id));
        ASSERT_NE (client, nullptr);
        EXPECT_EQ (client->getTooltip(), c.tooltip);
    }

    // The rotary controls also describe themselves to accessibility clients.
    const struct { const char* id; const char* title; } titles[] = { { "drive", "KESTA" }, { "core", "CORE" }, { "mix", "MIX" } };
    for (const auto& t : titles)
    {
        EXPECT_EQ (slider (t.id).getTitle(), t.title);
        // Accessibility clients get the same text as the tooltip.
        EXPECT_EQ (slider (t.id).getDescription(), slider (t.id).getTooltip());
    }
}

TEST_F (EditorLayout, RotaryTravelAndDragLengthPerControl)
{
    // Angles are radians clockwise from straight up, computed in single precision.
    const struct { const char* id; double start; double end; int dragPixels; } cases[] = {
        { "drive", 3.9269909858703613, 8.63938045501709, 300 },
        { "core", 5.235988140106201, 7.33038330078125, 140 },
        { "mix", 3.9269909858703613, 8.63938045501709, 190 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto rotary = slider (c.id).getRotaryParameters();
        // Angles are compared exactly after widening from float, so the expected doubles are the
        // single-precision results, not the exact values.
        EXPECT_EQ (static_cast<double> (rotary.startAngleRadians), c.start);
        EXPECT_EQ (static_cast<double> (rotary.endAngleRadians), c.end);
        EXPECT_TRUE (rotary.stopAtEnd);
        // Drag sensitivity is the number of pixels a drag covers for the control's full range, so
        // the selector's shorter travel uses fewer pixels than the drive knob.
        EXPECT_EQ (slider (c.id).getMouseDragSensitivity(), c.dragPixels);
        EXPECT_FALSE (slider (c.id).getVelocityBasedMode());
        // Velocity mode starts off but stays swappable, so a modifier key can switch it during a
        // drag.
        EXPECT_EQ (slider (c.id).getVelocityModeIsSwappable(), true);
    }
}
} // namespace
