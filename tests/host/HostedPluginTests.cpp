// Loads the built QEV-KESTA.vst3 bundle through JUCE's VST3 hosting, as a host does, and checks what
// a host sees: the description, parameters with their host IDs, programs, latency and tail, bus
// layouts, 32-bit and 64-bit processing and state moved between instances.
// This program does not link the plug-in's code: everything goes through the VST3 interfaces.

#include "BusesLayout.h"
#include "HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The rate and block size that every instance is created and prepared with.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using hosted::bypassId;
using hosted::coreId;
using hosted::driveId;
using hosted::mixId;

// Finds the bundle's description once per suite and gives each test a fresh instance in plugin, so
// one test's parameter changes never reach another.
class HostedPlugin : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A null description fails the suite setup here, and SetUp then stops every test at its
        // own check.
        description = hosted::describe (QEV_VST3_BUNDLE);
        ASSERT_NE (description, nullptr) << "not one plug-in in " << QEV_VST3_BUNDLE;
    }

    static void TearDownTestSuite() { description.reset(); }

    // Uses EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
    // value; the null instance goes back to the caller, which checks it.
    static std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    void SetUp() override
    {
        ASSERT_NE (description, nullptr);
        plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
    }

    // A missing host ID adds a test failure and yields null.
    juce::AudioProcessorParameter* parameter (const char* hostId) const
    {
        auto* p = hosted::parameter (*plugin, hostId);
        if (p == nullptr)
            ADD_FAILURE() << "no parameter with host ID " << hostId;
        return p;
    }

    // The plug-in's own state chunk as the host saves it: JUCE's host wraps the component's state,
    // which is the chunk followed by the wrapper's trailer, in its own document.
    static std::unique_ptr<juce::XmlElement> ownState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        // There are two layers: the host's binary XML has an IComponent element whose text is the
        // base64 of the plug-in's chunk, itself binary XML. A layer that fails to parse gives
        // null.
        const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
        if (wrapper == nullptr || wrapper->getChildByName ("IComponent") == nullptr)
            return nullptr;

        juce::MemoryBlock chunk;
        if (! chunk.fromBase64Encoding (wrapper->getChildByName ("IComponent")->getAllSubText()))
            return nullptr;
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), static_cast<int> (chunk.getSize()));
    }

    // The plain values and program index that the plug-in holds, read from its own state chunk.
    static void expectOwnState (juce::AudioPluginInstance& instance, double drive, double core, double mix,
                                double bypass, int program)
    {
        // Values are in plain units, percent for drive and mix and an index for core, and are
        // compared within 1e-4.
        const auto state = ownState (instance);
        ASSERT_NE (state, nullptr);
        // The root tag and the program attribute, -1 when absent, come first; each parameter child
        // is then found by its id attribute.
        EXPECT_EQ (state->getTagName(), "QEVKESTA_STATE");
        EXPECT_EQ (state->getIntAttribute ("program", -1), program);

        const std::pair<const char*, double> expected[] = { { "drive", drive }, { "core", core }, { "mix", mix }, { "bypass", bypass } };
        for (const auto& [id, value] : expected)
        {
            const auto* child = state->getChildByAttribute ("id", id);
            ASSERT_NE (child, nullptr) << id;
            EXPECT_NEAR (child->getDoubleAttribute ("value"), value, 1e-4) << id;
        }
    }

    static std::unique_ptr<juce::PluginDescription> description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// The shared description, filled in SetUpTestSuite and reset in TearDownTestSuite.
std::unique_ptr<juce::PluginDescription> HostedPlugin::description;
} // namespace

TEST_F (HostedPlugin, DescriptionNamesProductVendorVersionAndCategory)
{
    EXPECT_EQ (description->name, "QEV-KESTA");
    EXPECT_EQ (description->descriptiveName, "QEV-KESTA");
    EXPECT_EQ (description->manufacturerName, "QEV Audio");
    EXPECT_EQ (description->version, "0.3.0");
    EXPECT_EQ (description->category, "Fx|Distortion");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);

    EXPECT_EQ (plugin->getName(), "QEV-KESTA");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
}

struct ParameterCase
{
    const char* hostId;
    const char* name;
    float defaultValue;
};

TEST_F (HostedPlugin, ParametersCarryTheirHostIdsNamesAndDefaults)
{
    const ParameterCase cases[] = {
        { driveId, "Kesta", 0.25f },
        { coreId, "Core", 0.0f },
        { mixId, "Mix", 1.0f },
        { bypassId, "Bypass", 0.0f },
    };

    for (const auto& c : cases)
    {
        auto* p = parameter (c.hostId);
        ASSERT_NE (p, nullptr);
        // getName(100) allows up to 100 characters, room for each full name.
        EXPECT_EQ (p->getName (100), c.name) << c.hostId;
        EXPECT_FLOAT_EQ (p->getDefaultValue(), c.defaultValue) << c.hostId;
        EXPECT_FLOAT_EQ (p->getValue(), c.defaultValue) << c.hostId;
        EXPECT_TRUE (p->isAutomatable()) << c.hostId;
    }

    // Normalised 0.25 shows as 25.00 with a percent label, and core at 1.0 reads Steel.
    EXPECT_EQ (parameter (driveId)->getText (0.25f, 100), "25.00");
    EXPECT_EQ (parameter (driveId)->getLabel(), "%");
    EXPECT_EQ (parameter (coreId)->getText (1.0f, 100), "Steel");
    EXPECT_EQ (plugin->getBypassParameter(), parameter (bypassId)) << "bypass is the host's bypass";
}

TEST_F (HostedPlugin, EightProgramsByNameAndProgramChangesApplyTheirValues)
{
    const char* names[] = { "01 - Nickel / Quiet Weight", "02 - Alloy / Mix Density", "03 - Steel / Drum Weight",
                            "04 - Nickel / Vocal Body",   "05 - Alloy / Bass Current", "06 - Steel / Synth Pressure",
                            "07 - Nickel / Core Collapse", "08 - Steel / Foundry" };
    ASSERT_EQ (plugin->getNumPrograms(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]);

    // Bypass is switched on before the program change, yet the state shows bypass 0, so program 2
    // also sets bypass along with drive 55, core 2 and mix 85.
    parameter (bypassId)->setValueNotifyingHost (1.0f);
    plugin->setCurrentProgram (2);

    expectOwnState (*plugin, 55.0, 2.0, 85.0, 0.0, 2);
    EXPECT_EQ (plugin->getCurrentProgram(), 2);
}

TEST_F (HostedPlugin, ReportsLatencyAndTail)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    // The reported latency, 128 samples, is the delay that checkImpulseComesOutLate waits for.
    EXPECT_EQ (plugin->getLatencySamples(), 128);
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 2.0);
    plugin->releaseResources();
}

TEST_F (HostedPlugin, AcceptsMonoAndStereoOnly)
{
    using Set = juce::AudioChannelSet;

    // Matching mono or stereo in and out is accepted. Mixed and surround layouts are refused and
    // leave the last accepted stereo layout in place, so the count stays 2.
    EXPECT_TRUE (plugin->setBusesLayout (makeLayout (Set::mono(), Set::mono())));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 1);
    EXPECT_TRUE (plugin->setBusesLayout (makeLayout (Set::stereo(), Set::stereo())));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_FALSE (plugin->setBusesLayout (makeLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->setBusesLayout (makeLayout (Set::create5point1(), Set::create5point1())));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
}

// At mix 0 the output is the input delayed by the reported latency, value for value.
template <typename SampleType>
void checkImpulseComesOutLate (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& mix, int numChannels)
{
    constexpr int impulseAt = 10;
    constexpr int latency = 128;

    // Mix is set before prepareToPlay and then given 48000 / 512 + 1 = 94 silent blocks, 48128
    // samples, for its smoother to settle at 0.
    mix.setValueNotifyingHost (0.0f);
    plugin.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<SampleType> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < static_cast<int> (sampleRate) / blockSize + 1; ++i) // let the mix smoother arrive
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }

    buffer.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, impulseAt, static_cast<SampleType> (0.5));
    plugin.processBlock (buffer, midi);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
        {
            // The impulse at sample 10 with latency 128 must come out at 138, still inside the
            // 512-sample block, as exactly 0.5. Every other sample must be exactly zero, in float
            // and in double.
            const auto expected = static_cast<SampleType> (i == impulseAt + latency ? 0.5 : 0.0);
            ASSERT_EQ (buffer.getSample (channel, i), expected) << "channel " << channel << " sample " << i;
        }

    plugin.releaseResources();
}

TEST_F (HostedPlugin, ProcessesSingleAndDoublePrecisionInStereoAndMono)
{
    // One instance runs float, then double, then double in mono; each check prepares and releases
    // it again.
    ASSERT_TRUE (plugin->supportsDoublePrecisionProcessing());

    plugin->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    checkImpulseComesOutLate<float> (*plugin, *parameter (mixId), 2);

    plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    checkImpulseComesOutLate<double> (*plugin, *parameter (mixId), 2);

    const auto mono = juce::AudioChannelSet::mono();
    // The mono layout is set before the third check prepares the plug-in.
    ASSERT_TRUE (plugin->setBusesLayout (makeLayout (mono, mono)));
    checkImpulseComesOutLate<double> (*plugin, *parameter (mixId), 1);
}

TEST_F (HostedPlugin, StateSavedFromOneInstanceRestoresIntoAFreshOne)
{
    parameter (driveId)->setValueNotifyingHost (0.6f);
    parameter (coreId)->setValueNotifyingHost (0.5f);
    parameter (mixId)->setValueNotifyingHost (0.3f);
    parameter (bypassId)->setValueNotifyingHost (1.0f);
    // Program 4 overwrites the values set above. After the later drive move the plug-in holds
    // drive 70, core 1, mix 100 and bypass 0, as the first check shows.
    plugin->setCurrentProgram (4);

    parameter (driveId)->setValueNotifyingHost (0.7f); // a control moved after the program
    expectOwnState (*plugin, 70.0, 1.0, 100.0, 0.0, 4);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    // A fresh instance holds the defaults, drive 25, core 0, mix 100, bypass 0 and program 0, so
    // the restore below is seen to change it.
    expectOwnState (*fresh, 25.0, 0.0, 100.0, 0.0, 0);

    // Restoring the host's saved state brings back both the values and program 4 in the new
    // instance.
    fresh->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    expectOwnState (*fresh, 70.0, 1.0, 100.0, 0.0, 4);
    EXPECT_EQ (fresh->getCurrentProgram(), 4);
}
