#!/usr/bin/env bash
# The main job: install what is needed, build the two deliverables in Release, install the VST3
# bundle where Linux hosts look for it (~/.vst3) and start the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)" --target QEVKESTA_VST3 QEVKESTA_Standalone

artefacts=build/release/QEVKESTA_artefacts/Release
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/QEV-KESTA.vst3"
cp -R "$artefacts/VST3/QEV-KESTA.vst3" "$HOME/.vst3/"
echo "run: installed $HOME/.vst3/QEV-KESTA.vst3"

if [ -z "${DISPLAY:-}" ]; then
    echo "run: no display (DISPLAY is not set), so the standalone program is not started;" >&2
    echo "run: start it on a desktop with $artefacts/Standalone/QEV-KESTA" >&2
    exit 0
fi

exec "$artefacts/Standalone/QEV-KESTA"
