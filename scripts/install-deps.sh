#!/usr/bin/env bash
# Installs the Debian packages ZEROVIRO builds and tests with, when any is missing.
set -euo pipefail
# locales: localedef makes the Latin-1 locale a terminal test runs in.
# dpkg-dev, file: dpkg-shlibdeps names the Debian package's dependencies; CPack
# runs file to find the programs to ask it about.
packages=(g++ cmake ninja-build pkg-config ccache libncurses-dev libgtest-dev libvterm-dev nlohmann-json3-dev
          locales nasm dosbox dpkg-dev file "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
