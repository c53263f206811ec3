#!/usr/bin/env bash
# Opens the sample page in headless Chromium, as the preview shows it, and takes
# its picture: it must hold the table's text, more than a blank.
# page_shot_test.sh VEXA; exits 77 (skipped) where Chromium or ImageMagick is missing.
set -euo pipefail
vexa=$1
screenshot=$(dirname "$(realpath "$0")")/../../scripts/screenshot.sh

shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
status=0
"$screenshot" page "$vexa" "$shot" >/dev/null || status=$?
if [ "$status" -eq 77 ]; then
  echo "skipped: the page's picture needs chromium and ImageMagick"
  exit 77
fi
[ "$status" -eq 0 ] || exit "$status"

size=$(identify -format '%wx%h' "$shot")
colours=$(convert "$shot" -format '%k' info:)
echo "page ${size}, ${colours} colours"
[ "$colours" -ge 16 ] || { echo "the page is blank"; exit 1; }
