// The refresh tick pulls host automation, program changes and the bypass state into the controls
// without sending them back; the preset box and the bypass switch send the user's choices.

#include "EditorTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using HostSync = EditorTest;

TEST_F (HostSync, AutomationMovesEveryControlWithinOneTickAndIsNotEchoed)
{
    // hostSets discards the parameter changes themselves, so any event left in the record was sent
    // by the editor.
    hostSets ("drive", 40.0f);
    hostSets ("core", 1.0f);
    hostSets ("mix", 50.0f);
    tick();

    EXPECT_EQ (slider ("drive").getValue(), 40.0);
    EXPECT_EQ (slider ("core").getValue(), 1.0);
    EXPECT_EQ (slider ("mix").getValue(), 50.0);
    EXPECT_EQ (valueBoxOf (slider ("drive")).getText(), "40.0 %");
    // Core's plain value 1 shows as "Alloy", and drive's 40 shows with one decimal place.
    EXPECT_EQ (valueBoxOf (slider ("core")).getText(), "Alloy");

    // A second tick, after the controls already match, must not send the synced values back as
    // user changes.
    tick();
    EXPECT_TRUE (host.events.empty());
}

// Storing straight into the raw atomic bypasses the parameter, so only the tick's own check can
// reject the value. The finite value is restored after each tick so that the next case starts from
// a normal state.
TEST_F (HostSync, NonFiniteRawValuesLeaveTheControlsWhereTheyAre)
{
    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };
    // index is the control's position in the editor's bindings: drive 0, core 1, mix 2.
    const struct { const char* id; size_t index; } controls[] = { { "drive", 0 }, { "core", 1 }, { "mix", 2 } };

    for (const auto& control : controls)
    {
        for (const auto raw : nonFinite)
        {
            SCOPED_TRACE (juce::String (control.id) + " raw " + juce::String (raw));
            const auto before = slider (control.id).getValue();
            auto* rawValue = processor.parameters.getRawParameterValue (control.id);
            const auto kept = rawValue->load();

            rawValue->store (raw);
            tick();
            rawValue->store (kept);

            EXPECT_EQ (slider (control.id).getValue(), before);
            // lastSliderValue must also stay put, or the next tick would treat the slider as
            // moved.
            EXPECT_EQ (EditorTestAccess::binding (*editor, control.index).lastSliderValue, before);
            EXPECT_TRUE (host.events.empty());
        }
    }
}

TEST_F (HostSync, BypassSwitchIsOnFromARawValueOfExactlyHalf)
{
    const struct { float raw; bool on; } cases[] = {
        { 0.5f, true }, { 0.49f, false }, { 1.0f, true }, { 0.0f, false }, { std::numeric_limits<float>::quiet_NaN(), false },
    };
    auto* rawBypass = processor.parameters.getRawParameterValue ("bypass");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.raw);
        rawBypass->store (c.raw);
        tick();
        EXPECT_EQ (bypassButton().getToggleState(), c.on);
    }

    rawBypass->store (0.0f);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (HostSync, BypassClickSendsItsValueInAGestureOfItsOwn)
{
    // A click toggles the switch first, then runs its action.
    bypassButton().setToggleState (true, juce::sendNotification);
    // setToggleState with a notification runs the button's action as a click does. Its value
    // arrives wrapped in its own begin and end gesture.
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (bypassIndex), valueOf (bypassIndex, 1.0f), endOf (bypassIndex) }));
    EXPECT_EQ (plainValue ("bypass"), 1.0f);

    host.events.clear();
    bypassButton().setToggleState (false, juce::sendNotification);
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (bypassIndex), valueOf (bypassIndex, 0.0f), endOf (bypassIndex) }));
}

TEST_F (HostSync, BypassClickToTheParametersOwnStateSendsNothing)
{
    // Without a tick the switch still shows off, so the click turns it on to the value the
    // parameter already holds, and nothing is sent.
    hostSets ("bypass", 1.0f); // not yet shown on the switch
    bypassButton().setToggleState (true, juce::sendNotification);

    EXPECT_TRUE (host.events.empty());
}

TEST_F (HostSync, PresetChoiceSendsFourPlainChangesAndShowsTheProgramAtOnce)
{
    // Bypass is switched on first so the test can see the preset turn it off.
    hostSets ("bypass", 1.0f);
    tick();
    ASSERT_TRUE (bypassButton().getToggleState());

    presetBox().setSelectedItemIndex (2, juce::sendNotificationSync); // "03 - Steel / Drum Weight"

    // The four values arrive without a gesture around them. Core's plain 2 is sent as normalised
    // 1.0, and bypass goes to 0.
    EXPECT_EQ (host.events, (std::vector<HostEvent> { valueOf (driveIndex, normalised ("drive", 55.0f)), valueOf (coreIndex, 1.0f),
                                                      valueOf (mixIndex, normalised ("mix", 85.0f)), valueOf (bypassIndex, 0.0f) }));
    EXPECT_EQ (slider ("drive").getValue(), 55.0);
    EXPECT_EQ (slider ("core").getValue(), 2.0);
    EXPECT_EQ (slider ("mix").getValue(), 85.0);
    EXPECT_FALSE (bypassButton().getToggleState());
    EXPECT_EQ (presetBox().getSelectedItemIndex(), 2);
    EXPECT_EQ (processor.getCurrentProgram(), 2);

    host.events.clear();
    // The tick after a pick must neither resend the program nor move the selection.
    tick();
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (presetBox().getSelectedItemIndex(), 2);
}

// Re-picking the item the box already shows must still apply the program, because the panel has
// drifted from it.
TEST_F (HostSync, EveryPickFromThePresetMenuAppliesItsProgram)
{
    // Before each pick the user turns the drive and the host switches bypass on, so the panel no
    // longer shows the program in the box. The first pick is the item that the box already shows.
    const struct { const char* item; int index; float drive; float core; float mix; } picks[] = {
        { "01 - Nickel / Quiet Weight", 0, 25.0f, 0.0f, 100.0f },
        { "03 - Steel / Drum Weight", 2, 55.0f, 2.0f, 85.0f },
        { "03 - Steel / Drum Weight", 2, 55.0f, 2.0f, 85.0f },
    };

    for (const auto& pick : picks)
    {
        SCOPED_TRACE (juce::String (pick.item) + " picked with " + presetBox().getText() + " shown");
        // A drive of 45 differs from every program's drive in the table, so a pick that was
        // skipped would leave it visible.
        slider ("drive").setValue (45.0, juce::sendNotificationSync);
        hostSets ("bypass", 1.0f);
        tick();
        ASSERT_TRUE (bypassButton().getToggleState());
        host.events.clear();

        pickFromMenu (presetBox(), pick.item);

        EXPECT_EQ (host.events, (std::vector<HostEvent> { valueOf (driveIndex, normalised ("drive", pick.drive)),
                                                          valueOf (coreIndex, normalised ("core", pick.core)),
                                                          valueOf (mixIndex, normalised ("mix", pick.mix)),
                                                          valueOf (bypassIndex, 0.0f) }));
        EXPECT_EQ (slider ("drive").getValue(), static_cast<double> (pick.drive));
        EXPECT_EQ (slider ("core").getValue(), static_cast<double> (pick.core));
        EXPECT_EQ (slider ("mix").getValue(), static_cast<double> (pick.mix));
        EXPECT_FALSE (bypassButton().getToggleState());
        EXPECT_EQ (presetBox().getSelectedItemIndex(), pick.index);
        EXPECT_EQ (processor.getCurrentProgram(), pick.index);

        host.events.clear();
        tick();
        EXPECT_TRUE (host.events.empty());
    }
}

TEST_F (HostSync, ArrowKeyInThePresetBoxAppliesTheNextProgramOnce)
{
    presetBox().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The key press changes the selection, and the resulting change is delivered through the
    // message queue. Exactly four values mean the program was applied only once.
    dispatchPendingMessages();

    EXPECT_EQ (host.events, (std::vector<HostEvent> { valueOf (driveIndex, normalised ("drive", 38.0f)), valueOf (coreIndex, 0.5f),
                                                      valueOf (mixIndex, 1.0f), valueOf (bypassIndex, 0.0f) }));
    EXPECT_EQ (presetBox().getSelectedItemIndex(), 1);
    EXPECT_EQ (slider ("core").getValue(), 1.0);
}

TEST_F (HostSync, HostProgramChangeShowsWithinOneTickWithoutApplyingItAgain)
{
    // Setting the program directly stands in for the host. Its events are cleared so the record
    // holds only what the tick sends.
    processor.setCurrentProgram (5); // what the host's program list does
    host.events.clear();

    tick();

    EXPECT_EQ (presetBox().getSelectedItemIndex(), 5);
    EXPECT_EQ (slider ("drive").getValue(), 76.0);
    EXPECT_EQ (slider ("core").getValue(), 2.0);
    EXPECT_TRUE (host.events.empty()) << "the preset action would have sent the program's four values again";
}

TEST_F (HostSync, PresetActionWithoutASelectionDoesNothing)
{
    presetBox().setSelectedId (0, juce::dontSendNotification);
    // ID 0 is no selection. Calling the action by hand must send nothing and leave program 0
    // current.
    presetBox().onChange();

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (HostSync, FirstSyncSelectsTheCurrentProgram)
{
    EXPECT_EQ (presetBox().getSelectedItemIndex(), 0);

    processor.setCurrentProgram (7);
    editor.reset();
    host.events.clear();
    // The listener stays attached while the new editor is built, so the empty record shows that
    // the first sync, done during construction, sends nothing.
    editor.reset (dynamic_cast<QEVKESTAAudioProcessorEditor*> (processor.createEditor()));

    EXPECT_EQ (presetBox().getSelectedItemIndex(), 7);
    EXPECT_EQ (slider ("drive").getValue(), 100.0);
    EXPECT_TRUE (host.events.empty());
}
} // namespace
