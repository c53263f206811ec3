#!/usr/bin/env bash
# Times the page writer beside `cat q a > out` as bench/run.sh does, at each of
# the sizes given, for each data set, on disk and on tmpfs where the data fits
# (10^7 entries of long lines take some 30 GB while they run, of short lines 7
# to 10 GB): a row a size, so that the cost's growth with the input shows.
#
#   bench/scale.sh [BUILD_DIR] [ENTRIES...]
#       (defaults: build-bench 10000 100000 1000000 10000000)
#
# BENCH_SETS names the data sets (cp932, short CP932 lines, unless told; all:
# long cp932 utf8 mixed), BENCH_ROUNDS the rounds (5); the rest as for
# bench/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build-bench}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000 10000000)
rounds=${BENCH_ROUNDS:-5}
read -ra sets <<<"${BENCH_SETS:-cp932}"

build_release "$build" gen_data bench_write bench_hand_over
build_reference "$build"
gen=$build/bench/gen_data
writer=$build/bench/bench_write
hand_over=$build/bench/bench_hand_over

echo "Before: $reference_commit; now: $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' and changes')."
echo "Medians of $rounds rounds, the programs taking turns in each; ratios the median of each round's."
bench_places "$rounds" "${sizes[*]}" "${sets[@]}"
