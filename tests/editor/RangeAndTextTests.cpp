// The rotary controls move on their parameters' own single-precision grids and show and read text
// as the panel specifies: percentages for drive and mix, material names for the core.

#include "EditorTestSupport.h"

namespace
{
using RangeAndText = EditorTest;

// Each row types into its control's value box with a synchronous notification, so the control, the
// parameter and the host events have settled when the checks run. Rows run in order, and each one
// moves its control off the value the row before left, because every row expects a full
// three-event gesture.
TEST_F (RangeAndText, TypedValuesLandOnTheParametersGrid)
{
    hostSets ("core", 1.0f); // so that typing the first material is a change
    tick();

    // The expected value is a double, so a drive row must give exactly the single-precision grid
    // value. The typed 150 and -3 clamp to the ends of 0 to 100, and a number typed for the core
    // gives Nickel like any unmatched name.
    const struct { const char* id; const char* typed; double value; const char* shown; } cases[] = {
        { "drive", "150", 100.0, "100.0 %" },
        { "drive", "-3", 0.0, "0.0 %" },
        { "drive", "33.333", 33.32999801635742, "33.3 %" }, // 0.01f x 3333 in single precision
        { "drive", "60 %", 60.0, "60.0 %" },
        { "drive", "loud", 0.0, "0.0 %" },                 // no leading number reads as 0
        { "mix", "42.5", 42.5, "42.5 %" },
        { "core", "Steel", 2.0, "Steel" },
        { "core", "Alloy", 1.0, "Alloy" },
        { "core", "steel", 0.0, "Nickel" },                // names match with their capitals only
        { "core", "Steel", 2.0, "Steel" },
        { "core", "2", 0.0, "Nickel" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " typed " + c.typed);
        auto& control = slider (c.id);
        // Cleared for each row so the size check counts only this row's events.
        host.events.clear();

        valueBoxOf (control).setText (c.typed, juce::sendNotificationSync);

        EXPECT_EQ (control.getValue(), c.value);
        EXPECT_EQ (valueBoxOf (control).getText(), c.shown);
        // The parameter stores a float, so the control's double must equal it exactly after
        // narrowing.
        EXPECT_EQ (plainValue (c.id), static_cast<float> (c.value));
        // An ASSERT, so a wrong count ends the test before front() and back() are read.
        ASSERT_EQ (host.events.size(), 3u);
        EXPECT_EQ (host.events.front().kind, HostEvent::begin);
        EXPECT_EQ (host.events.back().kind, HostEvent::end);
    }
}

// Values set on the slider go through the same snapping as typed ones. 12.345 lands on step 1235
// and shows with one decimal as 12.3 %, and -5 clamps to 0.
TEST_F (RangeAndText, ValuesSnapToSinglePrecisionHundredthsAndClamp)
{
    // A legal value is the single-precision step 0.01f times a whole number of steps.
    const struct { const char* id; double set; double expected; const char* shown; } cases[] = {
        { "drive", 33.333, 33.32999801635742, "33.3 %" },
        { "drive", 12.345, static_cast<double> (0.01f * 1235.0f), "12.3 %" },
        { "drive", -5.0, 0.0, "0.0 %" },
        { "drive", 250.0, 100.0, "100.0 %" },
        { "mix", 99.994, static_cast<double> (0.01f * 9999.0f), "100.0 %" }, // the 99.99 step, shown rounded
        { "mix", 0.004, 0.0, "0.0 %" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " set " + juce::String (c.set));
        slider (c.id).setValue (c.set, juce::sendNotificationSync);
        EXPECT_EQ (slider (c.id).getValue(), c.expected);
        EXPECT_EQ (valueBoxOf (slider (c.id)).getText(), c.shown);
        EXPECT_EQ (plainValue (c.id), static_cast<float> (c.expected));
    }

    // The travel maps linearly onto the value for drive: halfway is 50, and 75 sits at three
    // quarters.
    EXPECT_EQ (slider ("drive").proportionOfLengthToValue (0.5), 50.0);
    EXPECT_EQ (slider ("drive").valueToProportionOfLength (75.0), 0.75);
}

// The core takes only 0, 1 and 2. Halves go to the even neighbour, 2.7 falls to 2 at the top, and
// -1 goes to 0.
TEST_F (RangeAndText, CoreRoundsHalvesToTheEvenMaterial)
{
    const struct { double set; double expected; } values[] = {
        { 0.5, 0.0 }, { 1.5, 2.0 }, { 0.49, 0.0 }, { 0.51, 1.0 }, { 2.7, 2.0 }, { -1.0, 0.0 },
    };
    auto& core = slider ("core");

    for (const auto& v : values)
    {
        SCOPED_TRACE (v.set);
        // Resetting to Alloy without a notification makes each set a change from a known value,
        // whatever the row before left.
        core.setValue (1.0, juce::dontSendNotification);
        core.setValue (v.set, juce::sendNotificationSync);
        EXPECT_EQ (core.getValue(), v.expected);
    }

    // A drag maps its position through the proportion: a quarter of the travel is the value 0.5.
    EXPECT_EQ (core.proportionOfLengthToValue (0.25), 0.5);
    // The quarter-travel value 0.5 rounds to Nickel, and the three-quarter value 1.5 rounds to
    // Steel, by the same halves-to-even rule.
    core.setValue (core.proportionOfLengthToValue (0.25), juce::sendNotificationSync);
    EXPECT_EQ (core.getValue(), 0.0);
    core.setValue (core.proportionOfLengthToValue (0.75), juce::sendNotificationSync);
    EXPECT_EQ (core.getValue(), 2.0);
}

TEST_F (RangeAndText, CoreShowsTheMaterialNames)
{
    const struct { float value; const char* name; } materials[] = { { 0.0f, "Nickel" }, { 1.0f, "Alloy" }, { 2.0f, "Steel" } };

    for (const auto& m : materials)
    {
        // The host sets each material's index, and the tick lets the editor pick it up before its
        // text is read.
        hostSets ("core", m.value);
        tick();
        EXPECT_EQ (valueBoxOf (slider ("core")).getText(), m.name);
    }
}

TEST_F (RangeAndText, DoubleClickAndAltClickReturnToTheDefault)
{
    // moved is away from each default, so going back to the default is a real change that sends a
    // gesture.
    const struct { const char* id; int index; float moved; double defaultValue; } controls[] = {
        { "drive", driveIndex, 70.0f, 25.0 },
        { "core", coreIndex, 2.0f, 0.0 },
        { "mix", mixIndex, 40.0f, 100.0 },
    };
    const juce::Point<float> where { 60.0f, 60.0f };

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.id);
        auto& control = slider (c.id);
        // The host should see one gesture: begin, the default as a normalised value, then end.
        // This holds for both the double-click and the alt-click.
        const auto expectedEvents = std::vector<HostEvent> { beginOf (c.index),
                                                             valueOf (c.index, normalised (c.id, static_cast<float> (c.defaultValue))),
                                                             endOf (c.index) };

        hostSets (c.id, c.moved);
        tick();
        host.events.clear();
        control.mouseDoubleClick (mouseEventOn (control, where, where));
        EXPECT_EQ (control.getValue(), c.defaultValue);
        EXPECT_EQ (host.events, expectedEvents);

        // Moved away again, since the double-click just left the control at its default.
        hostSets (c.id, c.moved);
        tick();
        host.events.clear();
        // Alt with the left button, delivered as a press and then a release at the same point.
        const auto altClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
        control.mouseDown (mouseEventOn (control, where, where, altClick));
        control.mouseUp (mouseEventOn (control, where, where, altClick));
        EXPECT_EQ (control.getValue(), c.defaultValue);
        EXPECT_EQ (host.events, expectedEvents);
    }
}

// The editor is destroyed and rebuilt after the host has set drive and core, so the new controls
// must take their starting values from the parameters.
TEST_F (RangeAndText, ControlsStartAtTheParametersValuesWithoutSendingAnything)
{
    hostSets ("drive", 40.0f);
    hostSets ("core", 2.0f);
    // Events are cleared only after the first editor is gone, so nothing its teardown sends is
    // counted.
    editor.reset();
    host.events.clear();

    editor.reset (dynamic_cast<QEVKESTAAudioProcessorEditor*> (processor.createEditor()));

    EXPECT_EQ (slider ("drive").getValue(), 40.0);
    // Binding 0 is the drive here. It remembers 40 as its last slider value and has no open
    // gesture, so it has nothing to send.
    EXPECT_EQ (EditorTestAccess::binding (*editor, 0).lastSliderValue, 40.0);
    EXPECT_FALSE (EditorTestAccess::binding (*editor, 0).gestureActive);
    EXPECT_EQ (valueBoxOf (slider ("drive")).getText(), "40.0 %");
    EXPECT_EQ (valueBoxOf (slider ("core")).getText(), "Steel");
    EXPECT_EQ (valueBoxOf (slider ("mix")).getText(), "100.0 %");

    // A timer tick after construction must find nothing to pass to the host.
    tick();
    EXPECT_TRUE (host.events.empty());
}
} // namespace
