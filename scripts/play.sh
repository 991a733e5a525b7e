#!/usr/bin/env bash
# Builds the release configuration and starts the game; headless when there is no display.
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
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display, running headless"
  args=(--headless "${args[@]}")
fi
exec "$build/kelvarrow" "${args[@]}"
