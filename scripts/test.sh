#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer. A compiler warning fails
# either build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
# The end-to-end cases mostly wait on the program's own pauses: many more of
# them than cores run side by side, and the longest start first (COST).
test_jobs=$((jobs * 6))
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # A fresh clone elsewhere reuses the cache: paths are taken relative to the
  # clone, and the directory a debug build ran in is left out of the key.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
for variant in build build-asan; do
  # Each test program compiled in a few large units, and no benchmark: most of
  # a first build is compiling the tests, twice.
  options=(-DZEROVIRO_TESTS=ON -DZEROVIRO_WERROR=ON -DZEROVIRO_UNITY=ON -DZEROVIRO_BENCH=OFF "${launcher[@]}")
  [ "$variant" = build-asan ] && options+=(-DZEROVIRO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  echo "== $variant"
  cmake -S "$root" -B "$root/$variant" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$root/$variant" -j "$jobs"
  ctest --test-dir "$root/$variant" --output-on-failure -j "$test_jobs"
done
