#!/usr/bin/env bash
# The main window's start: the time from starting `vexa` until its window is
# mapped on a virtual X server, and the program's resident memory half a second
# later; the median and best of RUNS starts, each from a copy of the program and
# its window library in a folder of their own, so that no settings file counts:
# without the live preview's library, then with it beside them, as installed.
#
#   bench/window_start.sh VEXA [RUNS]     (default 15; needs xvfb-run and xwininfo)
set -euo pipefail

if [ "${1:-}" = --inside-xvfb ]; then
  vexa=$2 runs=$3
  times=() memory=()
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$vexa" &
    pid=$!
    until xwininfo -name Vexa 2>/dev/null | grep -q IsViewable; do sleep 0.002; done
    times+=($((($(date +%s%N) - start) / 1000000)))
    sleep 0.5
    memory+=("$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
  median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  best() { printf '%s\n' "$@" | sort -n | head -n 1; }
  echo "window mapped after: median $(median "${times[@]}") ms, best $(best "${times[@]}") ms"
  echo "resident memory: median $(median "${memory[@]}") KiB, least $(best "${memory[@]}") KiB"
  exit 0
fi

vexa=$(realpath "$1")
runs=${2:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$(dirname "$vexa")
cp "$vexa" "$folder/libvexa_qt.so" "$work/"
for preview in without with; do
  if [ "$preview" = with ]; then
    [ -e "$folder/libvexa_preview.so" ] || { echo "with the live preview's library: none beside $vexa"; break; }
    cp "$folder/libvexa_preview.so" "$work/"
  fi
  echo "$preview the live preview's library:"
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY LC_ALL=C xvfb-run -a -s "-screen 0 1024x768x24" \
    "$(realpath "$0")" --inside-xvfb "$work/vexa" "$runs"
done
