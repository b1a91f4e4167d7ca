#!/usr/bin/env bash
# The main job: install what is needed, build in Release and run.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)"

build/release/benchmarks/engine_benchmark
