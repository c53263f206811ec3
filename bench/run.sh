#!/usr/bin/env bash
# Times the page writer on generated input beside `cat q a > out` (and the same
# followed by a sync of its copy) on the same files, on disk and on tmpfs, for
# each data set: long lines, short lines in CP932, short lines in UTF-8, and
# CP932 questions beside UTF-8 answers (a UTF-8 page, the questions converted).
# For each page style (the classic page and the modern one unless told), the
# page's bytes written alone (zeros by dd: what the page costs the system
# however it is made), as many bytes handed over to a write-behind thread and
# written from there (what they cost when made on another core, as the
# writer's are) and the writer of the reference commit take their turns in
# each round too; the reference's pages must be the writer's to the byte.
# Prints the medians of the rounds and the writer's peak memory beside its
# idle size.
#
#   bench/run.sh [BUILD_DIR] [ENTRIES]     (defaults: build-bench, 1000000)
#
# BENCH_SETS names the data sets (all: long cp932 utf8 mixed), BENCH_STYLES the
# pages (classic html5; also classic-blank, html5-blank, html5-folded),
# BENCH_REFERENCE the reference commit, BENCH_ROUNDS the rounds (7),
# BENCH_PLACES the places (disk tmpfs), BENCH_DISK and BENCH_TMPFS the folders
# the data goes to, BENCH_JOBS the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_arguments "$@"

build_release "$build" gen_data bench_write bench_hand_over
build_reference "$build"
gen=$build/bench/gen_data
writer=$build/bench/bench_write
hand_over=$build/bench/bench_hand_over

echo "Before: $reference_commit; now: $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' and changes')."
echo "Medians of $rounds rounds, the programs taking turns in each; ratios the median of each round's."
bench_places "$rounds" "$entries" "${sets[@]}"
