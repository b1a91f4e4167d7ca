#include "QEVKESTAAudioProcessorEditor.h"

#include "DesignSpace.h"
#include "ParameterChanges.h"
#include "ParameterIDs.h"
#include "PercentageText.h"
#include "QEVKESTAAssets.h"

namespace
{
// The three rotary controls, indexed like the editor's sliders and bindings.
struct RotaryControl
{
    const char* id;          // component ID and parameter ID
    const char* name;        // name and accessible title
    const char* description; // accessible description and tooltip
    float rotaryStartAngle;
    float rotaryEndAngle;
    int dragSensitivity;     // pixels of mouse travel for the whole range
    bool showsPercentage;    // drive and mix show "25.0 %"; the core shows the material's name
    qev::ControlArea area;   // in the panel's design space
};

const std::array<RotaryControl, 3> rotaryControls { {
    { ParameterIDs::drive, "KESTA",
      "Excites the transformer core. Low settings add gentle density; the final part of the range pushes deep "
      "into magnetic saturation. Automatic level compensation follows the control while preserving core "
      "compression. Shift-drag for fine adjustment. Double-click resets.",
      qev::knobStartAngle, qev::knobEndAngle, 300, true, qev::driveArea },
    { ParameterIDs::core, "CORE",
      "Select the core profile: Nickel, Alloy or Steel. Alloy and Steel progressively increase magnetic "
      "headroom. Drag, or use the arrow keys to select a detent.",
      qev::selectorStartAngle, qev::selectorEndAngle, 140, false, qev::coreArea },
    { ParameterIDs::mix, "MIX",
      "Dry/wet blend. 0% is latency-aligned dry input; 100% is the transformer signal with automatic level "
      "compensation. Double-click restores 100%.",
      qev::knobStartAngle, qev::knobEndAngle, 190, true, qev::mixArea },
} };

constexpr const char* presetTooltip = "Starting points for subtle density, stronger core compression and extreme "
                                      "saturation. Adjust KESTA to suit your source level.";
constexpr const char* bypassTooltip = "Latency-compensated bypass with a short crossfade. Amber means bypass is active.";

// The look-and-feel's slider layout replaces this size; JUCE still wants one.
constexpr int valueBoxWidth = 120;

// Velocity mode stays off; Shift held during a drag swaps into it for fine adjustment.
constexpr double velocitySensitivity = 0.25;
constexpr int velocityThreshold = 1;
constexpr double velocityOffset = 0.0;

const juce::Rectangle<int> presetBoxBounds { 124, 496, 251, 29 };
const juce::Rectangle<int> bypassButtonBounds { 790, 496, 139, 29 };

constexpr int minimumHeight = 464;
constexpr int maximumWidth = 1500;
constexpr int maximumHeight = 870;
// The design size's quotient, taken in single precision.
constexpr double aspectRatio = static_cast<double> (static_cast<float> (qev::designWidth) / static_cast<float> (qev::designHeight));

constexpr int refreshRateHz = 30;
} // namespace

QEVKESTAAudioProcessorEditor::QEVKESTAAudioProcessorEditor (QEVKESTAAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p)
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    // With its halvings down to the narrowest editor's width.
    fasciaImage = qev::ImageLevels (juce::ImageCache::getFromMemory (BinaryData::qev_kesta_fascia_png,
                                                                     BinaryData::qev_kesta_fascia_pngSize),
                                    static_cast<float> (qev::minimumEditorWidth));

    addAndMakeVisible (panel);
    panel.setInterceptsMouseClicks (false, true);

    for (size_t i = 0; i < rotaryControls.size(); ++i)
    {
        const auto& control = rotaryControls[i];
        auto& slider = sliders[i];

        panel.addAndMakeVisible (slider);
        slider.setComponentID (control.id);
        slider.setName (control.name);
        slider.setTitle (control.name);
        slider.setDescription (control.description);
        slider.setTooltip (control.description);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRotaryParameters (control.rotaryStartAngle, control.rotaryEndAngle, true);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, valueBoxWidth, qev::valueBoxHeight);
        slider.setMouseDragSensitivity (control.dragSensitivity);
        slider.setVelocityModeParameters (velocitySensitivity, velocityThreshold, velocityOffset, true,
                                          juce::ModifierKeys::shiftModifier);
        slider.setWantsKeyboardFocus (true);
        slider.setScrollWheelEnabled (false);

        bindSlider (slider, control.id, i);

        if (control.showsPercentage)
        {
            slider.textFromValueFunction = qev::percentageTextFromValue;
            slider.valueFromTextFunction = qev::percentageValueFromText;
        }

        slider.updateText();
    }

    panel.addAndMakeVisible (presetBox);
    presetBox.setComponentID ("presets");
    presetBox.setName ("Factory presets");
    presetBox.setTooltip (presetTooltip);

    for (int i = 0; i < processorRef.getNumPrograms(); ++i)
        presetBox.addItem (processorRef.getProgramName (i), i + 1);

    // The box reports only a change of its selection, so a pick of the program it already shows
    // would go unnoticed. Each menu item applies its program itself, on every pick. JUCE queues the
    // item's action as the menu closes, so it may run after the editor has gone.
    for (juce::PopupMenu::MenuItemIterator it (*presetBox.getRootMenu()); it.next();)
    {
        auto& item = it.getItem();
        item.action = [editor = juce::Component::SafePointer<QEVKESTAAudioProcessorEditor> (this), index = item.itemID - 1]
        {
            if (editor != nullptr)
                editor->choosePreset (index);
        };
    }

    // A new selection from the arrow keys applies its program here. A pick from the menu is queued
    // ahead of the box's report of the new selection, so by then its program is applied already.
    presetBox.onChange = [this]
    {
        const auto chosen = presetBox.getSelectedItemIndex();

        if (chosen >= 0 && chosen != lastProgramIndex)
            choosePreset (chosen);
    };

    panel.addAndMakeVisible (bypassButton);
    bypassButton.setComponentID (ParameterIDs::bypass); // named after its parameter, like the sliders
    bypassButton.setName ("Bypass");
    bypassButton.setTooltip (bypassTooltip);
    bypassButton.setClickingTogglesState (true);
    bypassParameter = processorRef.parameters.getParameter (ParameterIDs::bypass);
    bypassRawValue = processorRef.parameters.getRawParameterValue (ParameterIDs::bypass);

    bypassButton.onClick = [this]
    {
        // The click has already toggled the button.
        qev::pushNormalisedValue (bypassParameter, bypassButton.getToggleState() ? 1.0f : 0.0f, true);
        repaint();
    };

    setResizable (true, true);
    setResizeLimits (qev::minimumEditorWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setSize (qev::designWidth, qev::designHeight);

    syncFromParameters();
    startTimerHz (refreshRateHz);
}

QEVKESTAAudioProcessorEditor::~QEVKESTAAudioProcessorEditor()
{
    stopTimer();

    // A drag still in progress sends its final value and closes its gesture, so the host never
    // keeps a gesture open after the window has gone.
    for (auto& binding : bindings)
    {
        if (binding.gestureActive)
            closeDragGesture (binding);

        binding.slider->onDragStart = nullptr;
        binding.slider->onValueChange = nullptr;
        binding.slider->onDragEnd = nullptr;
    }

    bypassButton.onClick = nullptr;
    presetBox.onChange = nullptr;
    setLookAndFeel (nullptr);
}

void QEVKESTAAudioProcessorEditor::resized()
{
    panel.setBounds (0, 0, qev::designWidth, qev::designHeight);
    panel.setTransform (juce::AffineTransform::scale (qev::panelScale (getWidth())));

    for (size_t i = 0; i < rotaryControls.size(); ++i)
        sliders[i].setBounds (rotaryControls[i].area.bounds());

    presetBox.setBounds (presetBoxBounds);
    bypassButton.setBounds (bypassButtonBounds);
}
