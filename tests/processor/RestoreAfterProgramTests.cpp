// A host that chooses a program and then restores a saved state before any block runs, as Ardour
// does when it opens a session, must end with the restored values. The recording models what JUCE's
// VST3 wrapper passes on when the host works off JUCE's message thread: what the processor sends
// (last value per parameter, handed to the host after the next block), but nothing that a restore
// sends and nothing that the host set itself.

#include "HostRecording.h"
#include "ProcessorTestSupport.h"

#include <map>
#include <vector>

namespace
{
constexpr int noProgram = -1;

// What a session saved: the program chosen last and the four plain values.
struct Saved
{
    int program;
    float drive;
    float core;
    float mix;
    float bypass;
};

juce::MemoryBlock savedState (const Saved& saved)
{
    QEVKESTAAudioProcessor source;
    if (saved.program != noProgram)
        source.setCurrentProgram (saved.program);
    setPlainValue (source, "drive", saved.drive);
    setPlainValue (source, "core", saved.core);
    setPlainValue (source, "mix", saved.mix);
    setPlainValue (source, "bypass", saved.bypass);

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);
    return chunk;
}

// A prepared processor and what the host hears of it.
struct HostedProcessor
{
    HostedProcessor()
    {
        processor.prepareToPlay (48000.0, blockSize);
        processor.addListener (&host);
    }

    ~HostedProcessor() { processor.removeListener (&host); }

    // Changes the host never hears back about: its own settings and whatever a restore sends.
    template <typename Change>
    void unheard (Change&& change)
    {
        processor.removeListener (&host);
        change();
        processor.addListener (&host);
    }

    void hostSets (const Saved& saved)
    {
        unheard (
            [&]
            {
                setPlainValue (processor, "drive", saved.drive);
                setPlainValue (processor, "core", saved.core);
                setPlainValue (processor, "mix", saved.mix);
                setPlainValue (processor, "bypass", saved.bypass);
            });
    }

    void restore (const Saved& saved)
    {
        const auto chunk = savedState (saved);
        unheard ([&] { processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize())); });
    }

    // Runs one block; returns what it told the host.
    std::vector<HostEvent> block()
    {
        const auto before = static_cast<std::ptrdiff_t> (host.events.size());
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return { host.events.begin() + before, host.events.end() };
    }

    // The normalised value per parameter index that the host ends with: the last it was told.
    std::map<int, float> hostValues() const
    {
        std::map<int, float> values;
        for (const auto& event : host.events)
            if (event.kind == HostEvent::value)
                values[event.parameterIndex] = event.normalised;
        return values;
    }

    std::map<int, float> processorValues()
    {
        std::map<int, float> values;
        for (auto* parameter : processor.getParameters())
            values[parameter->getParameterIndex()] = parameter->getValue();
        return values;
    }

    void expectPlainValues (const Saved& expected, const char* description)
    {
        EXPECT_EQ (getPlainValue (processor, "drive"), expected.drive) << description;
        EXPECT_EQ (getPlainValue (processor, "core"), expected.core) << description;
        EXPECT_EQ (getPlainValue (processor, "mix"), expected.mix) << description;
        EXPECT_EQ (getPlainValue (processor, "bypass"), expected.bypass) << description;
    }

    static constexpr int blockSize = 64;
    QEVKESTAAudioProcessor processor;
    RecordingListener host;
};

struct OpeningCase
{
    const char* description;
    int programFirst;       // the host sets this program before it restores the state
    bool hostSetsSavedFirst; // and then the saved values, as Ardour does
    Saved saved;
    std::vector<HostEvent> resent; // what the first block tells the host
};
} // namespace

TEST (RestoreAfterProgram, TheHostEndsWithTheRestoredValues)
{
    const OpeningCase cases[] = {
        { "program, then Kesta and Mix changed", 3, true, { 3, 30.0f, 0.0f, 60.0f, 0.0f },
          { valueOf (driveIndex, 0.3f), valueOf (mixIndex, 0.6f) } },
        { "the same without the host setting the saved values", 3, false, { 3, 30.0f, 0.0f, 60.0f, 0.0f },
          { valueOf (driveIndex, 0.3f), valueOf (mixIndex, 0.6f) } },
        { "program, then Core and Bypass changed", 7, true, { 7, 100.0f, 1.0f, 100.0f, 1.0f },
          { valueOf (coreIndex, 0.5f), valueOf (bypassIndex, 1.0f) } },
        { "a program left untouched: nothing differs from what it sent", 5, true, { 5, 76.0f, 2.0f, 100.0f, 0.0f }, {} },
        { "another program's values: only the differing Kesta", 1, true, { 4, 62.0f, 1.0f, 100.0f, 0.0f },
          { valueOf (driveIndex, 0.62f) } },
    };

    for (const auto& c : cases)
    {
        HostedProcessor hosted;
        hosted.processor.setCurrentProgram (c.programFirst);
        if (c.hostSetsSavedFirst)
            hosted.hostSets (c.saved);
        hosted.restore (c.saved);

        hosted.expectPlainValues (c.saved, c.description);
        EXPECT_EQ (hosted.processor.getCurrentProgram(), c.saved.program) << c.description;

        EXPECT_EQ (hosted.block(), c.resent) << c.description;
        EXPECT_EQ (hosted.hostValues(), hosted.processorValues()) << c.description;
        EXPECT_TRUE (hosted.block().empty()) << c.description << ": only the first block sends again";
        hosted.expectPlainValues (c.saved, c.description);
    }
}

TEST (RestoreAfterProgram, NothingIsSentAgainOutsideTheWindow)
{
    const Saved session { 3, 30.0f, 0.0f, 60.0f, 0.0f };

    {
        HostedProcessor hosted;
        hosted.restore (session);
        EXPECT_TRUE (hosted.block().empty()) << "a restore without a program before it";
    }
    {
        HostedProcessor hosted;
        hosted.processor.setCurrentProgram (3);
        EXPECT_TRUE (hosted.block().empty()) << "a program alone";
        hosted.restore (session);
        EXPECT_TRUE (hosted.block().empty()) << "a block between the program and the restore";
    }
    {
        HostedProcessor hosted;
        hosted.processor.setCurrentProgram (3);
        hosted.restore (session);
        hosted.processor.setCurrentProgram (2);
        EXPECT_TRUE (hosted.block().empty()) << "a program after the restore wins";
        hosted.expectPlainValues ({ 2, 55.0f, 2.0f, 85.0f, 0.0f }, "a program after the restore wins");
        EXPECT_EQ (hosted.hostValues(), hosted.processorValues());
    }
}

TEST (RestoreAfterProgram, TheLastRestoreIsJudgedAgainstTheProgram)
{
    HostedProcessor hosted;
    hosted.processor.setCurrentProgram (3);
    hosted.restore ({ 3, 30.0f, 0.0f, 60.0f, 0.0f });
    hosted.restore ({ 3, 48.0f, 0.0f, 65.0f, 1.0f }); // program 3's values but bypass on

    EXPECT_EQ (hosted.block(), std::vector<HostEvent> { valueOf (bypassIndex, 1.0f) });
    EXPECT_EQ (hosted.hostValues(), hosted.processorValues());
}
