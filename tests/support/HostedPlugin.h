#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built QEV-KESTA.vst3 as a VST3 host sees it, through JUCE's VST3 hosting.
namespace hosted
{
// The host's numeric IDs of the four parameters, derived from their text IDs.
inline constexpr const char* driveId = "95852938";
inline constexpr const char* coreId = "3059615";
inline constexpr const char* mixId = "108124";
inline constexpr const char* bypassId = "773352680";

// The one plug-in in the bundle, or null when the bundle holds none or another number.
inline std::unique_ptr<juce::PluginDescription> describe (const juce::String& bundlePath)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath);
    return found.size() == 1 ? std::make_unique<juce::PluginDescription> (*found[0]) : nullptr;
}

// The parameter with the host ID, or null.
inline juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& hostId)
{
    for (auto* p : plugin.getParameters())
        if (auto* hostedParameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hostedParameter->getParameterID() == hostId)
                return p;

    return nullptr;
}
} // namespace hosted
