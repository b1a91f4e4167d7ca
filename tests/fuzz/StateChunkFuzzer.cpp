// Feeds the state reader arbitrary bytes and arbitrary documents. Whatever arrives, the reader must
// not crash or leak, every parameter must stay inside its range, and a state written afterwards
// must read back to the same values.
//
// The first byte picks how the rest is used: even, as a raw chunk (mutations of valid chunks and
// plain garbage); odd, as document text wrapped in a correct binary header, so that mutations
// reach the XML reader instead of dying at the header checks.

#include "QEVKESTAAudioProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
void require (bool condition)
{
    if (! condition)
        __builtin_trap();
}

float plain (QEVKESTAAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

void requireInRange (QEVKESTAAudioProcessor& processor)
{
    for (const char* id : { "drive", "mix" })
    {
        const float value = plain (processor, id);
        require (value >= 0.0f && value <= 100.0f);
    }

    const float core = plain (processor, "core");
    require (core == 0.0f || core == 1.0f || core == 2.0f);

    const float bypass = plain (processor, "bypass");
    require (bypass == 0.0f || bypass == 1.0f);

    const int program = processor.getCurrentProgram();
    require (program >= 0 && program <= 7);
}

juce::MemoryBlock wrapAsChunk (const uint8_t* text, size_t size)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt (0x21324356); // JUCE's binary XML magic number
    out.writeInt (static_cast<int> (size + 1));
    out.write (text, size);
    out.writeByte (0);
    out.flush();
    return chunk;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept for the whole run and never destroyed: torn down among the other statics at exit, it
    // would free JUCE's shut-down list after that list itself is gone.
    static const auto* const juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0 || size > 2 * 1048576)
        return 0;

    const bool asDocument = (data[0] & 1) != 0;
    const juce::MemoryBlock chunk = asDocument ? wrapAsChunk (data + 1, size - 1)
                                               : juce::MemoryBlock (data + 1, size - 1);

    QEVKESTAAudioProcessor processor;
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    requireInRange (processor);

    juce::MemoryBlock written;
    processor.getStateInformation (written);
    QEVKESTAAudioProcessor restored;
    restored.setStateInformation (written.getData(), static_cast<int> (written.getSize()));
    requireInRange (restored);

    for (const char* id : { "drive", "core", "mix", "bypass" })
        require (plain (restored, id) == plain (processor, id));
    require (restored.getCurrentProgram() == processor.getCurrentProgram());
    return 0;
}
