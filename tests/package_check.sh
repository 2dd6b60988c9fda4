#!/bin/sh
# cpack -G DEB makes a Debian package that holds the program and its manual
# page under /usr, depends on the ncurses run-time library by its package
# name, and that apt would install.
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/zeroviro_*.deb)
fail() { echo "$deb: $*"; exit 1; }
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}')
echo "$contents" | grep -qx -- '-rwxr-xr-x root/root ./usr/bin/zeroviro' || fail "no /usr/bin/zeroviro, root's and executable"
echo "$contents" | grep -qx -- '-rw-r--r-- root/root ./usr/share/man/man1/zeroviro.1' || fail "no manual page"
[ "$(dpkg-deb -f "$deb" Package)" = zeroviro ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.10 ] || fail "wrong version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libncursesw6' || fail "does not depend on libncursesw6: $depends"
dpkg-deb -x "$deb" "$out/root"
"$out/root/usr/bin/zeroviro" --version | grep -qx "ZEROVIRO v1.10" || fail "the packaged program does not run"
if command -v apt-get >/dev/null; then
  # Where this version is installed already, apt says so instead.
  LC_ALL=C apt-get install -s "$deb" 2>&1 | grep -q -e '^Inst zeroviro' -e '^zeroviro is already the newest version' ||
    fail "apt would not install it"
fi
echo "$(basename "$deb"): /usr/bin/zeroviro, /usr/share/man/man1/zeroviro.1; Depends: $depends"
