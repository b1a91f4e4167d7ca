#include "TransformerEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>

static void Stereo(benchmark::State& state)
{
    static TransformerEngine engine;
    engine.prepare(static_cast<double>(state.range(0)), 2, 0);
    double x = 0.0;
    for (auto _ : state)
    {
        double l = std::sin(x), r = std::cos(x);
        x += 0.01;
        engine.processSample(l, r);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(Stereo)->Arg(48000);
BENCHMARK_MAIN();
