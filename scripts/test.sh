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
  # On a miss it compiles once, taking the included files from the compiler's
  # own dependency list rather than from a run of the preprocessor first.
  export CCACHE_DEPEND=1
fi
# Each test program compiled in a few large units, and no benchmark: most of a
# first build is compiling the tests, twice.
options=(-DZEROVIRO_TESTS=ON -DZEROVIRO_WERROR=ON -DZEROVIRO_UNITY=ON -DZEROVIRO_BENCH=OFF "${launcher[@]}")
# Debug information as line tables only: a sanitizer's report still names
# each line, and the compiler writes a tenth less.
options+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_DEBUG=-g1")
# GCC collects its garbage less often when it may grow its heap to 1 GiB (two
# compilers at a time have that): another tenth less.
if "${CXX:-c++}" --version 2>/dev/null | grep -q "Free Software Foundation"; then
  options+=("-DCMAKE_CXX_FLAGS=--param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576")
fi
cmake -S "$root" -B "$root/build" -G Ninja "${options[@]}" >/dev/null
cmake -S "$root" -B "$root/build-asan" -G Ninja "${options[@]}" -DZEROVIRO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null

echo "== build"
cmake --build "$root/build" -j "$jobs"
# The plain build's tests mostly wait in the program's pauses: meanwhile the
# sanitizer build compiles at the lowest priority, on the processor time they
# leave, its output kept until they are done.
nice -n 19 cmake --build "$root/build-asan" -j "$jobs" >"$root/build-asan/build.log" 2>&1 &
asan_build=$!
plain=0
ctest --test-dir "$root/build" --output-on-failure -j "$test_jobs" || plain=$?
asan=0
wait "$asan_build" || asan=$?
echo "== build-asan"
cat "$root/build-asan/build.log"
[ "$plain" -eq 0 ] || exit "$plain"
[ "$asan" -eq 0 ] || exit "$asan"
ctest --test-dir "$root/build-asan" --output-on-failure -j "$test_jobs"
