#!/usr/bin/env bash
# Times the check of the inputs (`bench_check`) beside `cat q a` of the same
# files on tmpfs, to /dev/null (the reading alone) and to a file there, for
# each data set, and gives the check's peak memory. The check must find
# every entry of both files.
#
#   bench/check.sh [BUILD_DIR] [ENTRIES]     (defaults: build-bench, 1000000)
#
# BENCH_SETS names the data sets (all: long cp932 utf8 mixed), BENCH_ROUNDS the
# rounds (7), BENCH_TMPFS the folder the data goes to, BENCH_JOBS the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_arguments "$@"

build_release "$build" gen_data bench_check
gen=$build/bench/gen_data
checker=$build/bench/bench_check

echo "The check of $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' and changes'), $entries entries, on tmpfs ($shm)."
echo "Medians of $rounds rounds, the programs taking turns in each; ratios the median of each round's."
echo
echo "| data set | input MB | cat > /dev/null ms | cat > file ms | check ms | check / cat > /dev/null | check / cat > file | peak KiB |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for set in "${sets[@]}"; do
    if ! fits "$shm" "$set" "$entries"; then
        echo "| ${SET_TITLE[$set]} | (does not fit in $shm) |||||||"
        continue
    fi
    generate "$gen" "$set" "$entries" "$shm/q.txt" "$shm/a.txt"
    cat "$shm/q.txt" "$shm/a.txt" >/dev/null  # all start from the page cache

    clean_outputs() { rm -f "$shm/out"; }
    cat_to_null() { cat "$shm/q.txt" "$shm/a.txt" >/dev/null; }
    cat_to_file() { cat "$shm/q.txt" "$shm/a.txt" >"$shm/out"; }
    check_inputs() { "$checker" "$entries" "$shm/q.txt" "$shm/a.txt"; }
    paired "$rounds" cat_to_null cat_to_file check_inputs

    found=$(check_inputs)
    [ "$found" = "$entries $entries 0" ] || { echo "the check found \"$found\", not every entry" >&2; exit 1; }
    echo "| ${SET_TITLE[$set]} | $(size_mb "$shm/q.txt" "$shm/a.txt") | $(median_ms cat_to_null) |" \
        "$(median_ms cat_to_file) | $(median_ms check_inputs) | $(median_ratio check_inputs cat_to_null) |" \
        "$(median_ratio check_inputs cat_to_file) | $(peak_kib "$checker" "$entries" "$shm/q.txt" "$shm/a.txt") |"
    rm -f "$shm"/*.txt "$shm/out"
done
