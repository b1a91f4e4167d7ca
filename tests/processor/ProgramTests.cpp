// The eight factory programs: names, values they apply, clamping and what the host is told.

#include "HostRecording.h"
#include "ProcessorTestSupport.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Expected plain values for one factory program, with its name used both as the expected program
// name and as the failure label.
struct ProgramCase
{
    const char* name;
    float drive;
    float core;
    float mix;
};

// Row i must describe program index i, because the tests index this table with program numbers and
// with clamped indices.
const ProgramCase programs[] = {
    { "01 - Nickel / Quiet Weight", 25.0f, 0.0f, 100.0f },  { "02 - Alloy / Mix Density", 38.0f, 1.0f, 100.0f },
    { "03 - Steel / Drum Weight", 55.0f, 2.0f, 85.0f },     { "04 - Nickel / Vocal Body", 48.0f, 0.0f, 65.0f },
    { "05 - Alloy / Bass Current", 62.0f, 1.0f, 100.0f },   { "06 - Steel / Synth Pressure", 76.0f, 2.0f, 100.0f },
    { "07 - Nickel / Core Collapse", 90.0f, 0.0f, 100.0f }, { "08 - Steel / Foundry", 100.0f, 2.0f, 100.0f },
};

// Bypass is checked against 0 for every program, so choosing a program must also switch bypass
// off.
void expectProgramValues (QEVKESTAAudioProcessor& processor, const ProgramCase& expected)
{
    EXPECT_EQ (getPlainValue (processor, "drive"), expected.drive) << expected.name;
    EXPECT_EQ (getPlainValue (processor, "core"), expected.core) << expected.name;
    EXPECT_EQ (getPlainValue (processor, "mix"), expected.mix) << expected.name;
    EXPECT_EQ (getPlainValue (processor, "bypass"), 0.0f) << expected.name;
}
} // namespace

TEST (FactoryPrograms, EightProgramsInOrderWithTheirValues)
{
    QEVKESTAAudioProcessor processor;
    // Asserting the count stops the test before the loop indexes programs[] past its end.
    ASSERT_EQ (processor.getNumPrograms(), 8);

    // Start away from every program so each value has to come from the program.
    for (int index = 7; index >= 0; --index)
    {
        setPlainValue (processor, "drive", 3.0f);
        setPlainValue (processor, "mix", 4.0f);
        setPlainValue (processor, "core", index == 0 ? 1.0f : 0.0f);
        setPlainValue (processor, "bypass", 1.0f);

        // Each iteration first sets drive 3, mix 4 and bypass 1, which no program has, so those
        // checks can only pass if the program wrote them.
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getProgramName (index), programs[index].name);
        EXPECT_EQ (processor.getCurrentProgram(), index);
        expectProgramValues (processor, programs[index]);
    }
}

TEST (FactoryPrograms, FirstProgramEqualsTheParameterDefaults)
{
    QEVKESTAAudioProcessor processor;
    expectProgramValues (processor, programs[0]);
}

struct ClampCase
{
    int requested;
    int applied;
};

TEST (FactoryPrograms, OutOfRangeIndicesAreClamped)
{
    // Indices below 0 must land on program 0 and indices above 7 on program 7, including the int
    // extremes.
    const ClampCase cases[] = { { -5, 0 }, { -1, 0 }, { 8, 7 }, { 100, 7 }, { std::numeric_limits<int>::min(), 0 },
                                { std::numeric_limits<int>::max(), 7 } };

    for (const auto& c : cases)
    {
        QEVKESTAAudioProcessor processor;
        // Starting from program 3 means an ignored out-of-range call would leave 3 and fail every
        // case.
        processor.setCurrentProgram (3);
        processor.setCurrentProgram (c.requested);
        EXPECT_EQ (processor.getCurrentProgram(), c.applied) << c.requested;
        expectProgramValues (processor, programs[c.applied]);
        // getProgramName must clamp the same way as setCurrentProgram.
        EXPECT_EQ (processor.getProgramName (c.requested), programs[c.applied].name) << c.requested;
    }
}

TEST (FactoryPrograms, SendsFourPlainChangesWithoutGesturesEveryTime)
{
    QEVKESTAAudioProcessor processor;
    RecordingListener host;
    processor.addListener (&host);

    const auto isValue = [] (const HostEvent& event) { return event.kind == HostEvent::value; };

    processor.setCurrentProgram (2);
    // Pairs are parameter index and normalised value for program index 2: drive 55 of 100 gives
    // 0.55, core 2 gives 1.0, mix 85 gives 0.85, and bypass is 0.
    const std::vector<std::pair<int, float>> expected { { 0, 0.55f }, { 1, 1.0f }, { 2, 0.85f }, { 3, 0.0f } };
    ASSERT_EQ (host.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE (isValue (host.events[i])) << host.events[i];
        EXPECT_EQ (host.events[i].parameterIndex, expected[i].first);
        EXPECT_FLOAT_EQ (host.events[i].normalised, expected[i].second);
    }

    host.events.clear();
    processor.setCurrentProgram (2); // already current, values unchanged: all four again
    EXPECT_EQ (host.events.size(), 4u);
    // Gesture begin and end events would fail isValue, so this checks that the four events are
    // value changes only.
    EXPECT_TRUE (std::all_of (host.events.begin(), host.events.end(), isValue)) << "no gestures";

    // The listener is removed before host goes out of scope.
    processor.removeListener (&host);
}

TEST (FactoryPrograms, ProgramNamesCannotBeChanged)
{
    QEVKESTAAudioProcessor processor;
    // Out-of-range indices are included, so a rename must not reach any program through clamping
    // either.
    for (const int index : { -1, 0, 4, 7, 9 })
        processor.changeProgramName (index, "Renamed");

    for (int index = 0; index < 8; ++index)
        EXPECT_EQ (processor.getProgramName (index), programs[index].name);
}

TEST (FactoryPrograms, MovingAControlKeepsTheProgramIndex)
{
    QEVKESTAAudioProcessor processor;
    processor.setCurrentProgram (5);
    setPlainValue (processor, "drive", 12.0f);

    EXPECT_EQ (processor.getCurrentProgram(), 5);
    // Reads the stored atomic directly, so the check does not depend only on the getter.
    EXPECT_EQ (processor.currentProgram.load(), 5);
}
