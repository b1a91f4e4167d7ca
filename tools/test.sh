#!/usr/bin/env bash
# Builds and runs every test. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs="$(nproc)"
display=(xvfb-run -a -s "-screen 0 1920x1200x24")

echo "== engine alone, without JUCE =="
cmake -S . -B build/engine-only -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQEV_ENGINE_ONLY=ON -DQEV_BUILD_BENCHMARKS=OFF
cmake --build build/engine-only -j"$jobs"
ctest --test-dir build/engine-only --output-on-failure -j"$jobs"

echo "== release build: every test =="
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
"${display[@]}" ctest --test-dir build/release --output-on-failure -j"$jobs"

# The sanitizer trees build with clang and only the targets their stage runs.
sanitized=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    -DQEV_BUILD_BENCHMARKS=OFF -DQEV_BUILD_ASSET_RENDERER=OFF)
export UBSAN_OPTIONS="print_stacktrace=1"

echo "== address and undefined-behaviour sanitizers: unit tests and the state chunk fuzzer =="
cmake -S . -B build/asan "${sanitized[@]}" -DQEV_SANITIZE=address,undefined -DQEV_BUILD_FUZZERS=ON
cmake --build build/asan -j"$jobs" --target unit_tests
"${display[@]}" ctest --test-dir build/asan -L unit --output-on-failure -j"$jobs"
# New inputs go to a corpus inside the build tree, and so does any failing input; the seeds in the
# repository stay as they are.
mkdir -p build/asan/fuzz-corpus
build/asan/tests/fuzz/state_chunk_fuzzer -max_total_time=45 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/asan/ -print_final_stats=1 build/asan/fuzz-corpus tests/fuzz/corpus

echo "== thread sanitizer: the audio thread against the message thread =="
cmake -S . -B build/tsan "${sanitized[@]}" -DQEV_SANITIZE=thread
cmake --build build/tsan -j"$jobs" --target processor_concurrency_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan -L concurrency --output-on-failure
