// The processor shared between an audio thread and a message thread, as hosts use it: blocks run
// while parameters move, programs are chosen and state is saved and restored. Built under
// ThreadSanitizer it proves the two threads meet only through atomics; in any build it proves the
// values stay in range and the published levels stay meaningful.

#include "ProcessorTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr int blocksToRun = 600;

} // namespace

TEST (ProcessorConcurrency, BlocksRunWhileTheMessageThreadChangesEverything)
{
    QEVKESTAAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<int> blocksDone { 0 };
    bool levelsStayedInRange = true; // only the message thread reads the levels

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> single (2, 256);
            juce::AudioBuffer<double> twice (2, 256);
            juce::MidiBuffer midi;

            for (int block = 0; block < blocksToRun; ++block)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                    {
                        const double x = 0.8 * std::sin (0.02 * (block * 256 + i));
                        single.setSample (channel, i, static_cast<float> (x));
                        twice.setSample (channel, i, x);
                    }

                if (block % 2 == 0)
                    processor.processBlock (single, midi);
                else
                    processor.processBlock (twice, midi);

                blocksDone.store (block + 1);
            }
        });

    // The message thread: what hosts and the editor do while audio runs, until the audio is done
    // and at least a few hundred changes were made.
    juce::MemoryBlock chunk;
    // A saved session with values that no program has: restored right after a program, as a host
    // opening a session does, it makes the next block notify the host.
    const auto session = chunkAroundText ("<QEVKESTA_STATE program=\"3\"><PARAM id=\"drive\" value=\"30\"/>"
                                          "<PARAM id=\"mix\" value=\"60\"/></QEVKESTA_STATE>");
    int step = 0;
    while (blocksDone.load() < blocksToRun || step < 500)
    {
        switch (step % 6)
        {
            case 0: setPlainValue (processor, "drive", static_cast<float> ((step * 13) % 101)); break;
            case 1: setPlainValue (processor, "bypass", static_cast<float> ((step / 5) % 2)); break;
            case 2: processor.setCurrentProgram (step % 8); break;
            case 3: processor.getStateInformation (chunk); break;
            case 4: processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize())); break;
            default:
                processor.setCurrentProgram (step % 8);
                processor.setStateInformation (session.getData(), static_cast<int> (session.getSize()));
                break;
        }

        const float input = processor.inputLevelDb.load();
        const float output = processor.outputLevelDb.load();
        if (! (input >= -120.0f && input <= 1.0f && output >= -120.0f && std::isfinite (output)))
            levelsStayedInRange = false;
        juce::ignoreUnused (processor.bypassActive.load(), processor.getCurrentProgram());
        ++step;
    }
    audio.join();

    EXPECT_EQ (blocksDone.load(), blocksToRun);
    EXPECT_TRUE (levelsStayedInRange);
    EXPECT_TRUE (parametersInRange (processor))
        << "drive " << getPlainValue (processor, "drive") << ", core " << getPlainValue (processor, "core") << ", mix "
        << getPlainValue (processor, "mix") << ", bypass " << getPlainValue (processor, "bypass") << ", program "
        << processor.getCurrentProgram();
}
