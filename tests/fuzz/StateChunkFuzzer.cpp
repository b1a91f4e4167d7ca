// Feeds the state reader arbitrary bytes and arbitrary documents. Whatever arrives, the reader must
// not crash or leak, every parameter must stay inside its range, and a state written afterwards
// must read back to the same values.
//
// The first byte picks how the rest is used: even, as a raw chunk (mutations of valid chunks and
// plain garbage); odd, as document text wrapped in a correct binary header, so that mutations
// reach the XML reader instead of dying at the header checks.

#include "ProcessorProbes.h"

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
    const juce::MemoryBlock chunk = asDocument
                                        ? chunkAroundText (std::string_view (reinterpret_cast<const char*> (data + 1), size - 1))
                                        : juce::MemoryBlock (data + 1, size - 1);

    QEVKESTAAudioProcessor processor;
    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    require (parametersInRange (processor));

    juce::MemoryBlock written;
    processor.getStateInformation (written);
    QEVKESTAAudioProcessor restored;
    restored.setStateInformation (written.getData(), static_cast<int> (written.getSize()));
    require (parametersInRange (restored));

    for (const char* id : { "drive", "core", "mix", "bypass" })
        require (getPlainValue (restored, id) == getPlainValue (processor, id));
    require (restored.getCurrentProgram() == processor.getCurrentProgram());
    return 0;
}
