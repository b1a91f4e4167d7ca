// What the host receives when the user works the rotary controls: one gesture around a drag, a
// gesture of its own for a change outside a drag, nothing for a change that changes nothing.

#include "EditorTestSupport.h"

namespace
{
class ChangeGestures : public EditorTest
{
protected:
    // Drags the drive knob with the mouse: upward movement raises it, 300 pixels for the whole range.
    void pressDrive() { drive().mouseDown (mouseEventOn (drive(), grabPoint, grabPoint)); }
    // Each call moves the mouse to a total offset from the grab point, not by a further step: 30
    // then 60 means 60 pixels up in all.
    void dragDriveUpBy (float pixels)
    {
        drive().mouseDrag (mouseEventOn (drive(), grabPoint.translated (0.0f, -pixels), grabPoint));
    }
    void releaseDrive() { drive().mouseUp (mouseEventOn (drive(), grabPoint, grabPoint)); }

    juce::Slider& drive() { return slider ("drive"); }

    // The point is used both as the event position and as the press position for every event.
    const juce::Point<float> grabPoint { 127.0f, 127.0f };
};

// With 300 pixels over a range of 100, 30 pixels up moves drive from 25 to 35 and 60 pixels up to
// 45. Each position sends one value, all between one begin and one end.
TEST_F (ChangeGestures, DragSendsItsValuesInsideOneGesture)
{
    pressDrive();
    dragDriveUpBy (30.0f);
    dragDriveUpBy (60.0f);
    releaseDrive();

    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (driveIndex), valueOf (driveIndex, normalised ("drive", 35.0f)),
                                                      valueOf (driveIndex, normalised ("drive", 45.0f)), endOf (driveIndex) }));
    EXPECT_EQ (drive().getValue(), 45.0);
    EXPECT_EQ (plainValue ("drive"), 45.0f);
}

// A press and release with no movement still opens and closes a gesture. Dragging back to 25
// afterwards sends 25, because it differs from the 35 last sent.
TEST_F (ChangeGestures, DragThatEndsWhereItStartedSendsOnlyWhatChanged)
{
    pressDrive();
    releaseDrive();
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (driveIndex), endOf (driveIndex) }));

    host.events.clear();
    pressDrive();
    dragDriveUpBy (30.0f);
    dragDriveUpBy (0.0f);
    releaseDrive();
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (driveIndex), valueOf (driveIndex, normalised ("drive", 35.0f)),
                                                      valueOf (driveIndex, normalised ("drive", 25.0f)), endOf (driveIndex) }));
}

TEST_F (ChangeGestures, ChangeOutsideADragGetsAGestureOfItsOwn)
{
    // A synchronous change outside any drag is wrapped in a begin and end of its own.
    slider ("mix").setValue (60.0, juce::sendNotificationSync);

    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (mixIndex), valueOf (mixIndex, normalised ("mix", 60.0f)),
                                                      endOf (mixIndex) }));

    // An arrow key moves the material selector one detent.
    host.events.clear();
    EXPECT_TRUE (slider ("core").keyPressed (juce::KeyPress (juce::KeyPress::upKey)));

    // Value 1 on a 0 to 2 selector normalises to 0.5, the value the host receives.
    EXPECT_EQ (slider ("core").getValue(), 1.0);
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (coreIndex), valueOf (coreIndex, 0.5f), endOf (coreIndex) }));
}

TEST_F (ChangeGestures, ChangeToTheParametersOwnValueSendsNothing)
{
    // The parameter already holds 40, so the slider's change to 40 sends nothing. The binding
    // records 40, so the following tick does not report it back either.
    hostSets ("drive", 40.0f); // not yet pulled into the slider
    drive().setValue (40.0, juce::sendNotificationSync);
    tick();

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (EditorTestAccess::binding (*editor, 0).lastSliderValue, 40.0);
}

TEST_F (ChangeGestures, SecondDragStartOpensNoSecondGestureAndAStrayDragEndSendsNothing)
{
    // An end with no gesture open is ignored, and a second start while one is open adds no second
    // begin.
    drive().onDragEnd();
    EXPECT_TRUE (host.events.empty());

    drive().onDragStart();
    drive().onDragStart();
    drive().onDragEnd();
    drive().onDragEnd();
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (driveIndex), endOf (driveIndex) }));
}

TEST_F (ChangeGestures, HostAutomationDoesNotMoveTheDraggedControlButMovesTheOthers)
{
    pressDrive();
    dragDriveUpBy (60.0f);
    hostSets ("drive", 70.0f);
    hostSets ("mix", 30.0f);
    hostSets ("core", 2.0f);
    // While drive is being dragged, the tick leaves its knob at 45 and moves only the other
    // controls to the host's values.
    tick();

    EXPECT_EQ (drive().getValue(), 45.0);
    EXPECT_EQ (slider ("mix").getValue(), 30.0);
    EXPECT_EQ (slider ("core").getValue(), 2.0);
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (driveIndex), valueOf (driveIndex, normalised ("drive", 45.0f)) }));

    // The parameter moved away meanwhile, so the drag's end sends the knob's value again.
    host.events.clear();
    // The host left drive at 70, so releasing sends the knob's 45 again before closing the
    // gesture.
    releaseDrive();
    EXPECT_EQ (host.events, (std::vector<HostEvent> { valueOf (driveIndex, normalised ("drive", 45.0f)), endOf (driveIndex) }));

    host.events.clear();
    tick();
    // Once the drag is over, host changes move the knob again, and nothing is echoed back to the
    // host.
    hostSets ("drive", 80.0f);
    tick();
    EXPECT_EQ (drive().getValue(), 80.0);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ChangeGestures, ClosingTheEditorDuringADragSendsTheFinalValueAndClosesTheGestureOnce)
{
    pressDrive();
    dragDriveUpBy (60.0f);
    hostSets ("drive", 70.0f);
    host.events.clear();

    // Destroying the editor mid-drag sends the knob's 45, which the host had overwritten with 70,
    // and then ends the gesture, once.
    editor.reset();

    EXPECT_EQ (host.events, (std::vector<HostEvent> { valueOf (driveIndex, normalised ("drive", 45.0f)), endOf (driveIndex) }));
    EXPECT_EQ (plainValue ("drive"), 45.0f);
}

TEST_F (ChangeGestures, ClosingTheEditorDuringADragWhoseValueWasSentOnlyClosesTheGesture)
{
    pressDrive();
    dragDriveUpBy (60.0f);
    host.events.clear();

    // The parameter still holds the last dragged value, so only the end is sent.
    editor.reset();

    EXPECT_EQ (host.events, (std::vector<HostEvent> { endOf (driveIndex) }));
}

TEST_F (ChangeGestures, ClosingTheEditorWithoutADragSendsNothing)
{
    slider ("mix").setValue (60.0, juce::sendNotificationSync);
    host.events.clear();

    // No gesture is open, so the editor has nothing to close and sends nothing.
    editor.reset();

    EXPECT_TRUE (host.events.empty());
}

TEST_F (ChangeGestures, ValueSetWithoutNotificationReachesTheHostOnTheNextTick)
{
    // With no notification the host hears nothing until a tick finds the slider and parameter
    // apart. That tick sends a full begin, value and end, and a second tick finds them equal and
    // sends nothing.
    slider ("mix").setValue (60.0, juce::dontSendNotification);
    EXPECT_TRUE (host.events.empty());

    tick();
    EXPECT_EQ (host.events, (std::vector<HostEvent> { beginOf (mixIndex), valueOf (mixIndex, normalised ("mix", 60.0f)),
                                                      endOf (mixIndex) }));

    host.events.clear();
    tick();
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (plainValue ("mix"), 60.0f);
}
} // namespace
