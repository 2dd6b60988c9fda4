#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
for variant in build build-asan; do
  options=(-DZEROVIRO_TESTS=ON)
  [ "$variant" = build-asan ] && options+=(-DZEROVIRO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  echo "== $variant"
  cmake -S "$root" -B "$root/$variant" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$root/$variant" -j "$jobs"
  ctest --test-dir "$root/$variant" --output-on-failure -j "$jobs"
done
