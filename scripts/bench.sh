#!/usr/bin/env bash
# Builds ZEROVIRO with optimisation and runs the benchmark program, which
# prints each measured figure beside its goal: start-up against dialog,
# terminal traffic of a step, CPU share of a stale-lock wait, search scan
# rate (also beside 3,000 other files, and over 65,535 players with the longest
# lock hold), peak memory of an editing session.
#
#   scripts/bench.sh [start-up runs]   (41 when not given)
#   scripts/bench.sh search|terminals|shell-edits   (those figures alone)
#
# Exit code 0 when every goal is met, 1 when one is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" dialog
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEROVIRO_SANITIZE=OFF \
  -DZEROVIRO_TESTS=OFF >/dev/null
cmake --build "$build" --target benchmark
exec "$build/benchmark" "$@"
