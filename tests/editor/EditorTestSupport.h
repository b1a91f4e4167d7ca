#pragma once

#include "HostRecording.h"
#include "JuceTestEnvironment.h"
#include "MessageLoop.h"
#include "ProcessorProbes.h"
#include "QEVKESTAAudioProcessorEditor.h"
#include "VirtualDisplay.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

// JUCE's message manager, once for the whole test program, after the window manager's atoms.
// Timers never fire on their own here (no message loop runs), so every refresh tick in these tests
// is an explicit one, apart from any that falls due while a test runs the queued messages.
class JuceGuiEnvironment : public JuceTestEnvironment
{
public:
    void SetUp() override
    {
        atoms = std::make_unique<WindowManagerAtoms>();
        JuceTestEnvironment::SetUp();
    }
    void TearDown() override
    {
        JuceTestEnvironment::TearDown();
        atoms.reset();
    }

private:
    std::unique_ptr<WindowManagerAtoms> atoms;
};

// The single hook into the editor's private state.
struct EditorTestAccess
{
    using Editor = QEVKESTAAudioProcessorEditor;

    static void tick (Editor& e) { e.timerCallback(); }
    static SliderBinding& binding (Editor& e, size_t index) { return e.bindings[index]; }
    static float& displayedInputDb (Editor& e) { return e.displayedInputDb; }
    static float& displayedOutputDb (Editor& e) { return e.displayedOutputDb; }
    static float applyMeterBallistics (float currentDb, float rawDb) { return Editor::applyMeterBallistics (currentDb, rawDb); }
    static Editor::HardwareLookAndFeel& lookAndFeel (Editor& e) { return e.lookAndFeel; }
    static qev::ImageLevels& fasciaImage (Editor& e) { return e.fasciaImage; }
    static int timerInterval (Editor& e) { return e.isTimerRunning() ? e.getTimerInterval() : 0; }
};

// A control of the editor, found by its component ID anywhere below the editor.
juce::Component* findComponentById (juce::Component& root, const juce::String& id);

template <typename ComponentType>
ComponentType& findControl (juce::Component& root, const juce::String& id)
{
    if (auto* found = dynamic_cast<ComponentType*> (findComponentById (root, id)))
        return *found;

    throw std::runtime_error ("no control with the ID " + id.toStdString());
}

// Two opaque colours that differ by no more than the renderer's rounding.
inline bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// A selector strip of three square frames told apart by their colour, and the colour of each frame:
// red, lime and blue. A function, not a table: JUCE's colour constants belong to another
// translation unit and may not be initialised yet when a table here would be.
juce::Image colourStrip (int frameSide);
juce::Colour stripColour (int frame);

// The label that a slider shows its value in.
juce::Label& valueBoxOf (juce::Slider& slider);

// Picks an item from a combo box's pop-up menu as a click on it does: the box opens its menu, the
// item is triggered in the menu's window, and the menu's result reaches the box.
void pickFromMenu (juce::ComboBox& box, const juce::String& itemText);

// A mouse event on a component, as JUCE's mouse input would deliver it.
juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                               juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

// An editor made by the processor's own createEditor, with a recording listener on the processor.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::Slider& slider (const char* id) { return findControl<juce::Slider> (*editor, id); }
    juce::ComboBox& presetBox() { return findControl<juce::ComboBox> (*editor, "presets"); }
    juce::Button& bypassButton() { return findControl<juce::Button> (*editor, "bypass"); }
    void tick() { EditorTestAccess::tick (*editor); }
    float plainValue (const char* id) const { return getPlainValue (processor, id); }
    float normalised (const char* id, float plainValue) const
    {
        return processor.parameters.getParameter (id)->convertTo0to1 (plainValue);
    }

    // A change made by the host (automation, a restored state): not recorded, since only what the
    // editor sends is under test.
    void hostSets (const char* id, float plainValue);

    QEVKESTAAudioProcessor processor;
    RecordingListener host;
    std::unique_ptr<QEVKESTAAudioProcessorEditor> editor;
};
