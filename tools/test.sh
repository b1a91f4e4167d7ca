#!/usr/bin/env bash
# Builds and runs every test. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs="$(nproc)"

echo "== engine alone, without JUCE =="
cmake -S . -B build/engine-only -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQEV_ENGINE_ONLY=ON -DQEV_BUILD_BENCHMARKS=OFF
cmake --build build/engine-only -j"$jobs"
ctest --test-dir build/engine-only --output-on-failure -j"$jobs"

echo "== release build: every test =="
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
xvfb-run -a -s "-screen 0 1920x1200x24" \
    ctest --test-dir build/release --output-on-failure -j"$jobs"
