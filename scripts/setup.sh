#!/usr/bin/env bash
# Installs what Vexa needs to build, run and test on Debian.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic
  xvfb xauth imagemagick x11-utils
  desktop-file-utils mandoc groff-base dpkg-dev file lintian librsvg2-bin
  clang libclang-rt-14-dev clang-format
  python3 gawk time locales strace acl chromium
  qt6-webengine-dev xclip xdotool dbus-daemon dbus-bin at-spi2-core
)

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
fi
