#!/usr/bin/env bash
# Installs what Vexa needs to build, run and test on Debian.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic
  xvfb xauth imagemagick x11-utils
  desktop-file-utils appstream mandoc groff-base dpkg-dev file lintian librsvg2-bin
  clang libclang-rt-14-dev clang-format
  python3 gawk time locales strace acl chromium
  qt6-webengine-dev xclip xdotool dbus-daemon dbus-bin at-spi2-core
  firefox-esr default-jre-headless
)
# npm installs the HTML checker below; Debian's, unless Node.js came with its own.
if ! command -v npm >/dev/null; then packages+=(npm); fi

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

# The Nu Html Checker, which Debian does not package, into build-tools/ (not
# kept by git): the tests of the modern page run it on Java.
tools=$(cd "$(dirname "$0")/.." && pwd)/build-tools
if [ ! -f "$tools/node_modules/vnu-jar/build/dist/vnu.jar" ]; then
  npm install --prefix "$tools" --no-audit --no-fund --ignore-scripts vnu-jar@26.10.12
fi
