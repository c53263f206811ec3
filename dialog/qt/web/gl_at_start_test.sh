#!/usr/bin/env bash
# Starts vexa, with the live preview's library beside it, under Xvfb and reads
# the libraries it has mapped once its window shows: no GL driver among them
# (the GL dispatch stubs that Qt's GUI library links are no driver). Then opens
# the preview with Ctrl+L: now the engine brings one, which shows that the check
# can see it.
#   gl_at_start_test.sh VEXA; exits 77 (skipped) where Xvfb, x11-utils or xdotool is missing.
set -euo pipefail

# The mapped files of a GL driver: Mesa's vendor libraries, DRI drivers, LLVM.
drivers() { awk '/libGLX_|libEGL_|_dri\.so|libgallium|libLLVM|libglapi/ { print $6 }' "/proc/$1/maps" | sort -u; }

if [ "${1:-}" = --inside-xvfb ]; then
  "$2" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  for _ in $(seq 200); do
    xwininfo -name Vexa 2>/dev/null | grep -q IsViewable && break
    sleep 0.05
  done
  xwininfo -name Vexa | grep -q IsViewable || { echo "the window did not show"; exit 1; }
  sleep 0.5  # what the first paint and the events after it load
  loaded=$(drivers "$pid")
  [ -z "$loaded" ] || { echo "the window's start loaded a GL driver:"; echo "$loaded"; exit 1; }
  window=$(xdotool search --name '^Vexa$' | head -n 1)
  xdotool windowfocus "$window"
  xdotool key --window "$window" ctrl+l
  for _ in $(seq 200); do
    [ -n "$(drivers "$pid")" ] && { echo "no GL driver until the preview opened"; exit 0; }
    sleep 0.05
  done
  echo "the preview did not open, or opened with no GL driver the check can see"
  exit 1
fi

for tool in xvfb-run xwininfo xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: needs $tool"; exit 77; }
done
# A folder of its own, so that no settings file beside the build counts.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
folder=$(dirname "$(realpath "$1")")
cp "$1" "$folder/libvexa_qt.so" "$folder/libvexa_preview.so" "$copy/"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY QTWEBENGINE_DISABLE_SANDBOX=1 LC_ALL=C \
  xvfb-run -a -s "-screen 0 1366x768x24" "$(realpath "$0")" --inside-xvfb "$copy/vexa"
