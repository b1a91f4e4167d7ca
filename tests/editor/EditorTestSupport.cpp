/*
 * Shared helpers for the editor tests: depth-first lookups by component ID and by accessibility
 * menu-item title, menu picking, synthetic images and mouse events, and the EditorTest fixture.
 * pickFromMenu opens a box's pop-up, takes the modal window as the menu, presses the titled item
 * through its accessibility action, then runs queued messages so the box receives the result. The
 * fixture builds the editor before attaching the recording listener, so nothing the editor sends
 * while constructing is recorded. It destroys the editor before detaching the listener. hostSets
 * cuts the record back to its earlier length, so only changes the editor sends remain.
 */
#include "EditorTestSupport.h"

namespace
{
// The environment is registered during static initialisation, before any test runs, and googletest
// takes ownership of it.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment);

// Depth-first search: a child's own handler is checked before its descendants, and the first item
// whose role and title both match is returned.
juce::AccessibilityHandler* findMenuItem (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* handler = child->getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                return handler;

        if (auto* found = findMenuItem (*child, text))
            return found;
    }

    return nullptr;
}
} // namespace

// Pre-order search below the root, with the root itself never compared. If two components share an
// ID, the earlier one in child order wins.
juce::Component* findComponentById (juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* found = findComponentById (*child, id))
            return found;
    }

    return nullptr;
}

// The first Label child is taken as the value box. A slider without one throws instead of
// returning a dangling reference.
juce::Label& valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;

    throw std::runtime_error ("the slider has no value box");
}

void pickFromMenu (juce::ComboBox& box, const juce::String& itemText)
{
    box.showPopup();
    // The pop-up menu is taken to be whatever component is currently modal once showPopup returns.
    auto* menuWindow = juce::Component::getCurrentlyModalComponent();

    if (menuWindow == nullptr)
        throw std::runtime_error ("the box opened no menu");

    auto* item = findMenuItem (*menuWindow, itemText);

    if (item == nullptr)
        throw std::runtime_error ("the menu has no item " + itemText.toStdString());

    // What a click on the item does: highlight it and trigger it, which closes the menu with the
    // item's ID as its result.
    item->getActions().invoke (juce::AccessibilityActionType::press);
    // The menu's result reaches the box through the message queue, so nothing changes until the
    // pending messages are dispatched.
    dispatchPendingMessages();
}

juce::Colour stripColour (int frame)
{
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    // frame must be 0, 1 or 2. Any other index reads past the local array.
    return colours[frame];
}

juce::Image colourStrip (int frameSide)
{
    // The image is cleared to transparent, then each frameSide-wide square is filled with its own
    // colour.
    juce::Image strip (juce::Image::ARGB, 3 * frameSide, frameSide, true);

    for (int frame = 0; frame < 3; ++frame)
        strip.clear ({ frame * frameSide, 0, frameSide, frameSide }, stripColour (frame));

    return strip;
}

juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                               juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    // The event's component and originator are both the target, with a click count of 1. It counts
    // as a drag whenever the position differs from where the button went down.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                             position != downPosition);
}

void EditorTest::hostSets (const char* id, float plainValue)
{
    // Whatever setPlainValue causes to be recorded is dropped, and events recorded before the call
    // are kept.
    const auto recorded = host.events.size();
    setPlainValue (processor, id, plainValue);
    host.events.resize (recorded);
}

void EditorTest::SetUp()
{
    // dynamic_cast yields null if createEditor returns any other editor type, and the ASSERT then
    // ends the test before the null is used.
    editor.reset (dynamic_cast<QEVKESTAAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr) << "createEditor must build the hardware editor";
    processor.addListener (&host);
}

void EditorTest::TearDown()
{
    editor.reset();
    processor.removeListener (&host);
}
