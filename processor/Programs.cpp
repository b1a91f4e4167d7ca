// The eight factory programs as the host and the editor see them.

#include "QEVKESTAAudioProcessor.h"

#include "FactoryPresets.h"
#include "ParameterIDs.h"

int QEVKESTAAudioProcessor::getNumPrograms()
{
    return static_cast<int> (factoryPresets.size());
}

int QEVKESTAAudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void QEVKESTAAudioProcessor::setCurrentProgram (int index)
{
    const int chosen = clampProgramIndex (index);
    currentProgram.store (chosen);

    const auto& preset = factoryPresets[static_cast<size_t> (chosen)];
    constexpr float bypassOff = 0.0f;

    // Sent as plain changes without gestures, all four every time, so the host records a program
    // choice as one set of values even when some already match.
    const std::pair<const char*, float> values[] = { { ParameterIDs::drive, preset.drive },
                                                     { ParameterIDs::core, preset.core },
                                                     { ParameterIDs::mix, preset.mix },
                                                     { ParameterIDs::bypass, bypassOff } };

    RestoredValueResend::Values sent {};
    for (const auto& [id, plainValue] : values)
    {
        auto* parameter = parameters.getParameter (id);
        const float normalised = parameter->convertTo0to1 (plainValue);
        parameter->setValueNotifyingHost (normalised);
        sent[static_cast<size_t> (parameter->getParameterIndex())] = normalised;
    }

    restoredValueResend.programSent (sent);
}

const juce::String QEVKESTAAudioProcessor::getProgramName (int index)
{
    return factoryPresets[static_cast<size_t> (clampProgramIndex (index))].name;
}

void QEVKESTAAudioProcessor::changeProgramName (int, const juce::String&) {}
