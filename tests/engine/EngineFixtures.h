#pragma once

#include "ProgramSignal.h"
#include "TransformerEngine.h"

#include <memory>

// An engine on the heap (it holds all its buffers by value), with targets set and prepared.
inline std::unique_ptr<TransformerEngine> makePreparedEngine(double sampleRate, int numChannels, int oversamplingOverride,
                                                             const EngineParameters& parameters = {})
{
    auto engine = std::make_unique<TransformerEngine>();
    engine->setParameters(parameters);
    engine->prepare(sampleRate, numChannels, oversamplingOverride);
    return engine;
}

inline EngineParameters withDrive(double drive, double mix = 1.0, int core = 0, bool bypass = false)
{
    EngineParameters p;
    p.drive = drive;
    p.mix = mix;
    p.core = core;
    p.bypass = bypass;
    return p;
}

// Runs the program signal through the engine for the given number of frames.
inline void runProgram(TransformerEngine& engine, ProgramSignal& signal, int frames)
{
    for (int n = 0; n < frames; ++n)
    {
        double l = 0.0;
        double r = 0.0;
        signal.next(l, r);
        engine.processSample(l, r);
    }
}
