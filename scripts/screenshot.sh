#!/usr/bin/env bash
# Takes a picture of Vexa's window under a virtual X server, as a first start
# shows it: screenshot.sh [VEXA] [OUT.png], by default build/app/vexa and docs/window.png.
# Exits 77 when Xvfb or ImageMagick is missing.
set -euo pipefail

if [ "${1:-}" = --inside-xvfb ]; then
  vexa=$2 out=$3
  "$vexa" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  # Nothing but the window is on the virtual screen, whose root stays black: the
  # picture of the screen, trimmed of black, is the window once it is painted.
  for _ in $(seq 100); do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || { echo "screenshot.sh: vexa ended before showing its window" >&2; exit 1; }
    import -window root "$out.screen.png"
    if [ "$(convert "$out.screen.png" -format '%k' info:)" -gt 1 ]; then
      sleep 0.5  # the rest of the first paint
      import -window root "$out.screen.png"
      convert "$out.screen.png" -trim +repage -strip "$out"
      rm -f "$out.screen.png"
      exit 0
    fi
  done
  rm -f "$out.screen.png"
  echo "screenshot.sh: the window did not appear" >&2
  exit 1
fi

root=$(cd "$(dirname "$0")/.." && pwd)
vexa=$(realpath "${1:-$root/build/app/vexa}")
out=$(realpath -m "${2:-$root/docs/window.png}")
for tool in xvfb-run import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is not installed" >&2; exit 77; }
done

# A folder of its own, so that no settings file beside the build changes the picture.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$vexa" "$(dirname "$vexa")/libvexa_qt.so" "$work/"
mkdir -p "$(dirname "$out")"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1024x768x24" \
  "$(realpath "$0")" --inside-xvfb "$work/vexa" "$out"
echo "$out"
