#pragma once

// Helpers that set, read and check the processor's values and build state chunks. Free of any test
// framework, so that the fuzzer uses them too.

#include "BusesLayout.h"
#include "QEVKESTAAudioProcessor.h"

#include <string_view>

inline void setPlainValue (QEVKESTAAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float getPlainValue (const QEVKESTAAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Whether every parameter and the program index lie inside their ranges, on their steps.
inline bool parametersInRange (const QEVKESTAAudioProcessor& processor)
{
    const float drive = getPlainValue (processor, "drive");
    const float core = getPlainValue (processor, "core");
    const float mix = getPlainValue (processor, "mix");
    const float bypass = getPlainValue (processor, "bypass");
    const int program = processor.currentProgram.load(); // what getCurrentProgram returns

    return drive >= 0.0f && drive <= 100.0f && (core == 0.0f || core == 1.0f || core == 2.0f) && mix >= 0.0f
        && mix <= 100.0f && (bypass == 0.0f || bypass == 1.0f) && program >= 0 && program <= 7;
}

// A binary chunk around any document bytes, valid or not, with the header that
// juce::AudioProcessor::copyXmlToBinary writes: magic number, the document's length without the
// terminating zero, the document, a zero.
inline juce::MemoryBlock chunkAroundText (std::string_view text)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt (0x21324356); // JUCE's binary XML magic number
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return chunk;
}
