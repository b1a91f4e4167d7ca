#include "EditorTestSupport.h"

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment);
}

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

juce::Label& valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;

    throw std::runtime_error ("the slider has no value box");
}

juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                               juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                             position != downPosition);
}

void EditorTest::hostSets (const char* id, float plainValue)
{
    const auto recorded = host.events.size();
    setPlainValue (processor, id, plainValue);
    host.events.resize (recorded);
}

void EditorTest::SetUp()
{
    editor.reset (dynamic_cast<QEVKESTAAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr) << "createEditor must build the hardware editor";
    processor.addListener (&host);
}

void EditorTest::TearDown()
{
    editor.reset();
    processor.removeListener (&host);
}
