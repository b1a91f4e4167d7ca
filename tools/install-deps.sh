#!/usr/bin/env bash
# Installs every Debian package that building, running and testing QEV-KESTA needs.
# Safe to run again: apt-get only adds what is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    googletest libgtest-dev libbenchmark-dev
    juce-modules-source
    libasound2-dev libjack-jackd2-dev jackd2 ardour
    libx11-dev libxtst-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev libxrender-dev
    libfreetype-dev libfontconfig1-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    fonts-roboto-unhinted
    xvfb xauth x11-utils xdotool openbox patch imagemagick python3
)

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run as root (apt-get needs it)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
