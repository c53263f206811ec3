#!/usr/bin/env bash
# The window's table copy beside its write of the same page (bench_copy), on
# Qt's offscreen platform, the pages and the copy's own in a folder on disk:
# short lines in CP932 (a CP932 page) at each size given, and short lines in
# UTF-8 (a UTF-8 page) at the largest.
#
#   bench/copy.sh [BUILD_DIR] [ROUNDS] [ENTRIES...]
#                       (defaults: build-bench-qt, 5, 10000 100000 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench-qt}
rounds=${2:-5}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
# shellcheck source=bench/lib.sh
. bench/lib.sh

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target bench_copy gen_data >/dev/null
export TMPDIR=$work
for entries in "${sizes[@]}"; do
  sets=(cp932)
  [ "$entries" = "${sizes[-1]}" ] && sets+=(utf8)
  for set in "${sets[@]}"; do
    generate "$build/bench/gen_data" "$set" "$entries" "$work/q.txt" "$work/a.txt"
    printf '%8d entries, %-24s ' "$entries" "${SET_TITLE[$set]}:"
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_copy" "$work/q.txt" "$work/a.txt" "$entries" "$rounds" 2>/dev/null
  done
done
