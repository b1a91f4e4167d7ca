#pragma once

#include "ProgramSignal.h"
#include "TransformerEngine.h"

#include <memory>

// The recorded reference runs: program-like input through the engine at factor 16 (48 kHz) and factor 1
// (48 kHz with the override), with drive changes up and down, a change of core and a bypass in and out.
// The generator records these runs once; the fixture test replays them and compares.
namespace fixture
{
constexpr int numScenarios = 2;
constexpr int framesPerScenario = 3000;
constexpr double sampleRate = 48000.0;
constexpr int overrides[numScenarios] = { 0, 1 }; // factor 16 by rate, factor 1 by override

struct Event
{
    int frame;
    EngineParameters parameters;
};

constexpr Event events[] = {
    { 0, { 0.25, 0, 1.0, false } },
    { 400, { 1.0, 0, 1.0, false } },   // drive up: glide, no rescale
    { 900, { 1.0, 2, 1.0, false } },   // core change: fade out, hold, fade in
    { 1800, { 1.0, 2, 1.0, true } },   // bypass in
    { 2100, { 0.55, 2, 0.7, false } }, // bypass out, drive down (rescale), partial mix
    { 2500, { 0.1, 1, 0.7, false } },  // drive down further and another core
};

// Runs one scenario, calling sink(frame, left, right) with each output frame.
template <typename Sink>
void run(int scenario, Sink&& sink)
{
    auto engine = std::make_unique<TransformerEngine>();
    engine->setParameters(events[0].parameters);
    engine->prepare(sampleRate, 2, overrides[scenario]);

    ProgramSignal signal(sampleRate);
    for (int n = 0; n < framesPerScenario; ++n)
    {
        for (const Event& e : events)
            if (e.frame == n && n > 0)
                engine->setParameters(e.parameters);
        double left = 0.0;
        double right = 0.0;
        signal.next(left, right);
        engine->processSample(left, right);
        sink(n, left, right);
    }
}
} // namespace fixture
