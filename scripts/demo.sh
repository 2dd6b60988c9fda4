#!/usr/bin/env bash
# Builds ZEROVIRO, writes fresh demo data and starts the editor on it in this terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target zeroviro make_demo_data
demo="$root/demo"
mkdir -p "$demo/data"
"$root/build/make_demo_data" "$demo/data"
printf '%s\r\n' "$demo/data/" > "$demo/ZEROVIRO.CFG"
cd "$demo"
exec "$root/build/zeroviro" "$@"
