#!/usr/bin/env bash
# Builds the release configuration and starts the game in a portrait window. With no display (or a
# window that will not open) the game says so in one line and runs headless; --headless forces that.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/release"
jobs=$(nproc 2>/dev/null || echo 4)
# A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF "${launcher[@]}"
cmake --build "$build" --parallel "$jobs" --target kelvarrow
exec "$build/kelvarrow" "$@"
