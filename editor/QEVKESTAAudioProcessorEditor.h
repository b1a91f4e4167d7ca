#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ImageLevels.h"
#include "QEVKESTAAudioProcessor.h"
#include "SliderBinding.h"

#include <array>
#include <atomic>

// The hardware panel: a rendered background with three rotary controls, the preset box, the bypass
// switch and two level meters, laid out at 1000 x 580 and scaled as a whole to the window's width.
// It only reads the processor's published values and sends parameter changes.
class QEVKESTAAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit QEVKESTAAudioProcessorEditor (QEVKESTAAudioProcessor& p);
    ~QEVKESTAAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Draws the standard widgets as the rendered hardware: knob and selector images, the bypass key
    // with its lamp, the dark preset field; gives them the panel's typeface and colours.
    struct HardwareLookAndFeel : public juce::LookAndFeel_V4
    {
        HardwareLookAndFeel();

        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
        juce::Font getComboBoxFont (juce::ComboBox& box) override;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
        juce::Label* createSliderTextBox (juce::Slider& slider) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

        qev::ImageLevels knobImage;     // knob body without an index mark; the pointer is painted
        qev::ImageLevels selectorImage; // three square frames side by side: handle at -60, 0 and +60 degrees
    };

private:
    static constexpr int tooltipDelayMs = 650;

    void timerCallback() override;

    void bindSlider (juce::Slider& slider, const char* paramID, size_t index);
    void syncFromParameters();
    void choosePreset (int index);
    void closeDragGesture (SliderBinding& binding);

    void drawLevelMeter (juce::Graphics& g, float y, const char* label, float levelDb) const;
    static float applyMeterBallistics (float currentDb, float rawDb);

    HardwareLookAndFeel lookAndFeel;
    QEVKESTAAudioProcessor& processorRef;
    qev::ImageLevels fasciaImage;
    juce::Component panel;
    std::array<juce::Slider, 3> sliders;      // 0 drive, 1 core, 2 mix
    std::array<SliderBinding, 3> bindings {}; // bindings[i] belongs to sliders[i]
    juce::ComboBox presetBox { juce::String() };
    juce::TextButton bypassButton { "BYPASS" };
    juce::RangedAudioParameter* bypassParameter = nullptr;
    std::atomic<float>* bypassRawValue = nullptr;
    juce::TooltipWindow tooltipWindow { this, tooltipDelayMs }; // adds itself to the editor
    int lastProgramIndex = -1; // matches no program, so the first sync always selects one
    bool lastBypassShown = false;
    float displayedInputDb = -100.0f;
    float displayedOutputDb = -100.0f;

    friend struct EditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QEVKESTAAudioProcessorEditor)
};
