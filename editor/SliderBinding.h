#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Ties one rotary control to its parameter: for the change callbacks, the timer's sync and the
// editor's destructor.
struct SliderBinding
{
    juce::Slider* slider = nullptr;
    juce::RangedAudioParameter* parameter = nullptr; // not owned
    std::atomic<float>* rawValue = nullptr;          // the parameter's plain value, not owned
    bool gestureActive = false;                      // a drag's change gesture is open
    double lastSliderValue = 0.0;                    // last value sent to or taken from the parameter
};
