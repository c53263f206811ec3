#!/usr/bin/env bash
# How soon the live preview shows a change (bench_live_preview) on 200 entries of
# the sample's size (its three entries over and over), on Qt's offscreen
# platform; the browser engine's sandbox is turned off for the run, as it cannot
# run as root.
#
#   bench/live_preview.sh [BUILD_DIR] [ROUNDS]     (defaults: build-bench-qt, 40)
# ROUNDS of each of three kinds of change, once at a person's pace, once back to back.
# BENCH_PREVIEW_LIBRARY names another build's preview library to time, such as
# that of an earlier commit, with this build's window.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
build=${1:-build-bench-qt}
rounds=${2:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${BENCH_JOBS:-8}" --target bench_live_preview vexa_preview >/dev/null
library=$(realpath "${BENCH_PREVIEW_LIBRARY:-$build/app/libvexa_preview.so}")
# Each entry of the sample file, its number line and the lines after it, in turn.
sample_entries() {
  awk -v rows=200 '/^[0-9]+\. / { n++; sub(/^[0-9]+\. /, "") } n { text[n] = text[n] $0 "\n" }
    END { for (i = 1; i <= rows; i++) printf "%d. %s", i, text[(i - 1) % n + 1] }' "$1"
}
sample_entries samples/questions.txt >"$work/q.txt"
sample_entries samples/answers.txt >"$work/a.txt"
for mode in paced back-to-back; do
  echo "$mode:"
  QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
    "$build/bench/bench_live_preview" "$work/q.txt" "$work/a.txt" "$library" \
    "$rounds" "$mode" 2>/dev/null
done
