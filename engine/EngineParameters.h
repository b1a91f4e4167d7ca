#pragma once

// Parameter snapshot handed from the processor to the engine once per block.
struct EngineParameters
{
    double drive = 0.25; // 0..1 nominal
    int core = 0;        // 0 Nickel, 1 Alloy, 2 Steel
    double mix = 1.0;    // wet share, 0..1 nominal
    bool bypass = false;
};
