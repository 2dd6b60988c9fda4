#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time on its
# seeds in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [seconds-per-target] [target...]   (default 60 s, every target)
#
# New interesting inputs go to build-fuzz/scratch-corpus/<target>/, never into
# the repository. A crash, leak or hang is written to fuzz/crashes/<target>/:
# commit it, and the test command replays it from then on (tests/fuzz/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: $0 [seconds-per-target] [target...]" >&2
  exit 2
fi

"$root/scripts/install-deps.sh" clang libclang-rt-14-dev

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEROVIRO_FUZZ=ON -DZEROVIRO_SANITIZE=ON -DZEROVIRO_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

report=()
failed=0
for name in "${targets[@]}"; do
  fuzzer="$build/fuzz/fuzz_$name"
  [ -x "$fuzzer" ] || { echo "no fuzzer for $name" >&2; exit 2; }
  scratch="$build/scratch-corpus/$name"
  crashes="$root/fuzz/crashes/$name"
  mkdir -p "$scratch" "$crashes"
  log="$build/fuzz-$name.log"
  echo "== $name: $seconds s"
  status=0
  # The first corpus folder receives new inputs: the scratch one.
  "$fuzzer" "$scratch" "$root/fuzz/corpus/$name" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
  if [ "$status" -eq 0 ]; then
    report+=("$name: ok, ${runs:-?} runs, ${coverage:-cov: ?}")
  else
    failed=1
    report+=("$name: FAILED (exit $status), see $log; inputs kept in fuzz/crashes/$name/")
    grep -E 'ERROR|fuzz property broken|SUMMARY|Test unit written' "$log" | head -n 5 || true
  fi
done

echo "== report ($seconds s per target)"
printf '%s\n' "${report[@]}"
exit "$failed"
