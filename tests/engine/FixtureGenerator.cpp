// Records the engine's output for the fixture scenarios into a binary file of little-endian doubles
// (scenario by scenario, frame by frame, left then right). The stored file was recorded from the plain
// per-sample arithmetic before any speed work; rerun this only when the engine's sound is meant to change.
// Usage: engine_fixture_generator <output file>

#include "FixtureScenarios.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    for (int scenario = 0; scenario < fixture::numScenarios; ++scenario)
        fixture::run(scenario, [file](int, double left, double right) {
            const double frame[2] = { left, right };
            std::fwrite(frame, sizeof(double), 2, file);
        });
    return std::fclose(file) == 0 ? 0 : 1;
}
