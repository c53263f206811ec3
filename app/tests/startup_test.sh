#!/usr/bin/env bash
# Starts vexa under Xvfb and takes a picture of its window: it must show more
# than a blank and measure what its template asks for on that display. Then
# looks at the window as a taskbar does: a normal window of its own with its
# icon and the desktop entry's class, and Qt's options taken by Qt.
# startup_test.sh VEXA TEMPLATE_SIZE; exits 77 (skipped) where Xvfb, ImageMagick
# or x11-utils is missing.
set -euo pipefail

# --inside-xvfb VEXA: the window's properties, one line each that is wrong.
if [ "${1:-}" = --inside-xvfb ]; then
  vexa=$2
  "$vexa" -qwindowtitle "Vexa probe" -qwindowgeometry +40+30 -style fusion &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  window=
  for _ in $(seq 100); do
    sleep 0.1
    window=$(xwininfo -root -children | awk '/"Vexa probe"/ {print $1}')
    [ -n "$window" ] && break
  done
  [ -n "$window" ] || { echo "no window titled as -qwindowtitle asked"; exit 1; }
  props=$(xprop -id "$window" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR WM_CLASS)
  icon=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | paste -sd ' ')
  left=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left X: *//p')
  echo "$props"
  echo "icons: $icon; left edge at $left"
  status=0
  for line in "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" "WM_TRANSIENT_FOR:  not found." \
    'WM_CLASS(STRING) = "vexa", "vexa"'; do
    grep -qxF "$line" <<<"$props" || { echo "expected: $line"; status=1; }
  done
  [ "$icon" = "Icon (32 x 32) Icon (16 x 16)" ] || { echo "expected the window's icon at 32 and 16 px"; status=1; }
  [ "$left" = 40 ] || { echo "expected the window where -qwindowgeometry put it"; status=1; }
  exit "$status"
fi

vexa=$1 sizer=$2
screenshot=$(dirname "$(realpath "$0")")/../../scripts/screenshot.sh

shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
status=0
"$screenshot" window "$vexa" "$shot" >/dev/null || status=$?
if [ "$status" -eq 77 ]; then
  echo "skipped: the start-up test needs xvfb-run and ImageMagick"
  exit 77
fi
[ "$status" -eq 0 ] || exit "$status"

expected=$(env -u QT_QPA_PLATFORM xvfb-run -a "$sizer")
actual=$(identify -format '%wx%h' "$shot")
colours=$(convert "$shot" -format '%k' info:)
echo "window ${actual} (template ${expected}), ${colours} colours"
[ "$actual" = "$expected" ] || { echo "the window does not have its template's size"; exit 1; }
[ "$colours" -ge 16 ] || { echo "the window is blank"; exit 1; }

if ! command -v xprop >/dev/null || ! command -v xwininfo >/dev/null; then
  echo "skipped: the window's properties need xprop and xwininfo (x11-utils)"
  exit 77
fi
# A folder of its own, so that no settings file beside the build counts.
copy=$(mktemp -d)
trap 'rm -f "$shot"; rm -rf "$copy"' EXIT
cp "$vexa" "$(dirname "$vexa")/libvexa_qt.so" "$copy/"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1024x768x24" \
  "$(realpath "$0")" --inside-xvfb "$copy/vexa"
