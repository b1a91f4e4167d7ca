// The saved state: the parameter tree with the current program, as JUCE's binary XML. The reader is
// lenient: it skips what it does not recognise, clamps and snaps every value, and leaves parameters
// that the chunk does not mention as they are.

#include "QEVKESTAAudioProcessor.h"

#include "ChunkScreening.h"
#include "FactoryPresets.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int maximumChunkBytes = 1048576;
constexpr int schemaVersion = 2;
const char* const schemaVersionProperty = "schemaVersion";
const char* const programProperty = "program";
const char* const idProperty = "id";
const char* const valueProperty = "value";

// The program attribute as an index 0 to 7. Read through double, not int: JUCE's text-to-int
// conversion overflows on long digit runs, and a clamp in double keeps any text in range.
int readProgramIndex (const juce::var& property)
{
    const auto value = static_cast<double> (property);

    if (! (value > 0.0)) // also not a number
        return 0;

    constexpr auto last = static_cast<double> (factoryPresets.size() - 1);
    return static_cast<int> (std::min (value, last));
}
} // namespace

void QEVKESTAAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (schemaVersionProperty, schemaVersion, nullptr);
    state.setProperty (programProperty, currentProgram.load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void QEVKESTAAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maximumChunkBytes)
        return;

    const auto xml = parseScreenedStateDocument (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    const auto loaded = juce::ValueTree::fromXml (*xml);
    auto fresh = parameters.copyState();

    for (const auto& child : loaded)
    {
        const auto& id = child.getProperty (idProperty);
        auto* parameter = parameters.getParameter (id.toString());

        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        auto value = static_cast<float> (child.getProperty (valueProperty));

        if (! std::isfinite (value))
            continue;

        const auto& range = parameter->getNormalisableRange();
        value = range.snapToLegalValue (juce::jlimit (range.start, range.end, value));

        for (auto target : fresh)
            if (target.getProperty (idProperty) == id)
                target.setProperty (valueProperty, static_cast<double> (value), nullptr);
    }

    parameters.replaceState (fresh);

    currentProgram.store (readProgramIndex (loaded.getProperty (programProperty, 0)));

    RestoredValueResend::Values restored {};
    for (size_t i = 0; i < restored.size(); ++i)
        restored[i] = getParameters()[static_cast<int> (i)]->getValue();

    restoredValueResend.stateRestored (restored);
}
