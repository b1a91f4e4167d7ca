// Binding the rotary controls to their parameters, and keeping controls and parameters in step in
// both directions: user edits go to the host inside change gestures, host changes come back into the
// controls without notifications so they are never echoed as edits. A preset choice applies its
// program and shows it at once.

#include "QEVKESTAAudioProcessorEditor.h"

#include "ApproximatelyEqual.h"
#include "DesignSpace.h"
#include "ParameterChanges.h"
#include "ParameterIDs.h"

#include <cmath>

void QEVKESTAAudioProcessorEditor::bindSlider (juce::Slider& slider, const char* paramID, size_t index)
{
    slider.setComponentID (paramID);

    auto& binding = bindings[index];
    binding.slider = &slider;
    binding.parameter = processorRef.parameters.getParameter (paramID);
    binding.rawValue = processorRef.parameters.getRawParameterValue (paramID);

    auto* const parameter = binding.parameter;
    const auto range = parameter->getNormalisableRange();

    // The slider maps, snaps and clamps exactly as the parameter's single-precision range does: each
    // closure keeps its own copy of that range and ignores the double start and end it is given.
    juce::NormalisableRange<double> sliderRange (
        static_cast<double> (range.start),
        static_cast<double> (range.end),
        [range] (double, double, double proportion)
        { return static_cast<double> (range.convertFrom0to1 (static_cast<float> (proportion))); },
        [range] (double, double, double value)
        { return static_cast<double> (range.convertTo0to1 (static_cast<float> (value))); },
        [range] (double, double, double value)
        { return static_cast<double> (range.snapToLegalValue (static_cast<float> (value))); });
    sliderRange.interval = static_cast<double> (range.interval);
    slider.setNormalisableRange (sliderRange);

    slider.textFromValueFunction = [parameter] (double value)
    { return parameter->getText (parameter->convertTo0to1 (static_cast<float> (value)), 0); };

    slider.valueFromTextFunction = [parameter] (const juce::String& text)
    { return static_cast<double> (parameter->convertFrom0to1 (parameter->getValueForText (text))); };

    slider.setDoubleClickReturnValue (true,
                                      static_cast<double> (parameter->convertFrom0to1 (parameter->getDefaultValue())),
                                      juce::ModifierKeys::altModifier);

    slider.setValue (static_cast<double> (binding.rawValue->load()), juce::dontSendNotification);
    binding.lastSliderValue = slider.getValue(); // as the range stored it, so the first sync finds no edit

    slider.onDragStart = [this, index]
    {
        auto& b = bindings[index];

        if (! b.gestureActive)
        {
            b.parameter->beginChangeGesture();
            b.gestureActive = true;
        }
    };

    slider.onValueChange = [this, index]
    {
        auto& b = bindings[index];
        const auto wrapInGesture = ! b.gestureActive; // inside a drag the change joins the drag's gesture
        qev::pushNormalisedValue (b.parameter, static_cast<float> (b.slider->getValue()), wrapInGesture);
        b.lastSliderValue = b.slider->getValue();
        repaint();
    };

    slider.onDragEnd = [this, index]
    {
        auto& b = bindings[index];

        if (b.gestureActive)
            closeDragGesture (b);
    };
}

void QEVKESTAAudioProcessorEditor::closeDragGesture (SliderBinding& binding)
{
    // The final value joins the drag's gesture, which is still open; then the gesture closes.
    qev::pushNormalisedValue (binding.parameter, static_cast<float> (binding.slider->getValue()), false);
    binding.lastSliderValue = binding.slider->getValue();
    binding.parameter->endChangeGesture();
    binding.gestureActive = false;
}

void QEVKESTAAudioProcessorEditor::choosePreset (int index)
{
    processorRef.setCurrentProgram (index);
    lastProgramIndex = processorRef.currentProgram.load();
    syncFromParameters(); // show the program now, not one tick later
    repaint();
}

void QEVKESTAAudioProcessorEditor::syncFromParameters()
{
    for (auto& binding : bindings)
    {
        // Host automation never moves a control that the user is dragging.
        if (binding.gestureActive)
            continue;

        // A slider value set without notification has not reached the parameter yet.
        if (! qev::approximatelyEqual (binding.slider->getValue(), binding.lastSliderValue))
            qev::pushNormalisedValue (binding.parameter, static_cast<float> (binding.slider->getValue()), true);

        const auto raw = binding.rawValue->load();

        if (std::isfinite (raw))
        {
            // The material captions follow the core slider; the slider repaints itself.
            if (binding.slider->getComponentID() == ParameterIDs::core && raw != static_cast<float> (binding.slider->getValue()))
                repaint (qev::toEditorPixels (qev::materialCaptionArea, getWidth()));

            binding.slider->setValue (static_cast<double> (raw), juce::dontSendNotification);
        }

        binding.lastSliderValue = binding.slider->getValue();
    }

    bypassButton.setToggleState (bypassRawValue->load() >= 0.5f, juce::dontSendNotification);

    const auto program = processorRef.currentProgram.load();

    if (program != lastProgramIndex)
    {
        presetBox.setSelectedItemIndex (program, juce::dontSendNotification);
        lastProgramIndex = program;
    }
}
