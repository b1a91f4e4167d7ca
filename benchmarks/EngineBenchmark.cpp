// Speed of the engine's per-frame processing on program-like input. The "realtime" counter is seconds of
// audio processed per second of CPU time on one core: 1 means just fast enough for live use.

#include "ProgramSignal.h"
#include "TransformerEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int framesPerIteration = 1024;
constexpr int inputFrames = 16 * framesPerIteration; // looped program material

void runEngine(benchmark::State& state, int numChannels)
{
    const double rate = static_cast<double>(state.range(0));
    EngineParameters parameters;
    parameters.drive = static_cast<double>(state.range(1)) * 0.01;

    auto engine = std::make_unique<TransformerEngine>();
    engine->setParameters(parameters);
    engine->prepare(rate, numChannels, 0);

    ProgramSignal signal(rate);
    std::vector<double> input(2 * inputFrames);
    for (int n = 0; n < inputFrames; ++n)
        signal.next(input[2 * n], input[2 * n + 1]);

    int position = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < framesPerIteration; ++n)
        {
            double left = input[2 * position];
            double right = input[2 * position + 1];
            engine->processSample(left, right);
            benchmark::DoNotOptimize(left);
            benchmark::DoNotOptimize(right);
            position = (position + 1) % inputFrames;
        }
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * framesPerIteration / rate;
    state.counters["realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
}

void EngineStereo(benchmark::State& state) { runEngine(state, 2); }
void EngineMono(benchmark::State& state) { runEngine(state, 1); }
} // namespace

// Arguments: sample rate in Hz, drive in percent.
BENCHMARK(EngineStereo)
    ->ArgsProduct({ { 44100, 48000, 96000, 192000, 768000 }, { 25, 100 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EngineMono)->ArgsProduct({ { 48000 }, { 25, 100 } })->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
