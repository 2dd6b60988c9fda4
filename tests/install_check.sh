#!/bin/sh
# cmake --install puts the program and its manual page under the prefix.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/zeroviro" || { echo "missing $prefix/bin/zeroviro"; exit 1; }
test -f "$prefix/share/man/man1/zeroviro.1" || { echo "missing the manual page"; exit 1; }
"$prefix/bin/zeroviro" --version | grep -qx "ZEROVIRO v1.10"
if command -v man >/dev/null; then man -l "$prefix/share/man/man1/zeroviro.1" >/dev/null 2>&1; fi
echo "installed: bin/zeroviro, share/man/man1/zeroviro.1"
