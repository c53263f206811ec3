#!/usr/bin/env bash
# Starts vexa under Xvfb and takes a picture of its window: it must show more
# than a blank and measure what its template asks for on that display.
# startup_test.sh VEXA TEMPLATE_SIZE; exits 77 (skipped) where Xvfb or ImageMagick is missing.
set -euo pipefail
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
