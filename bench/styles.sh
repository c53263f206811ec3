#!/usr/bin/env bash
# Times the classic page and the modern page (HTML5 + CSS) of the same inputs
# in turns, for each data set, on disk and on tmpfs: the median of each, the
# median of the rounds' ratios, and the peak memory of each.
#
#   bench/styles.sh [BUILD_DIR] [ENTRIES]     (defaults: build-bench, 1000000)
#
# BENCH_SETS, BENCH_ROUNDS (7), BENCH_PLACES, BENCH_DISK, BENCH_TMPFS and BENCH_JOBS as for
# run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_arguments "$@"

build_release "$build" gen_data bench_write
gen=$build/bench/gen_data
writer=$build/bench/bench_write

# style_row DIR SET: the data set, its classic and its modern page timed in turns.
style_row() {
    local dir=$1 set=$2
    inputs_ready "$dir" "$set" "$entries" 7 || return 0
    clean_outputs() { rm -f "$dir/classic.htm" "$dir/html5.htm"; }
    write_classic() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/classic.htm"; }
    write_html5() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/html5.htm" html5; }
    paired "$rounds" write_classic write_html5
    clean_outputs
    write_classic >/dev/null
    write_html5 >/dev/null
    echo "| ${SET_TITLE[$set]} | $entries | $(size_mb "$dir/classic.htm") | $(size_mb "$dir/html5.htm") |" \
        "$(median_ms write_classic) | $(median_ms write_html5) | $(median_ratio write_html5 write_classic) |" \
        "$(peak_kib "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/classic.htm") |" \
        "$(peak_kib "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/html5.htm" html5) |"
    rm -f "$dir"/*.txt "$dir"/*.htm
}

echo "Now: $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' and changes'); medians of $rounds rounds."
for place in "${places[@]}"; do
    echo
    if on_tmpfs "$place"; then echo "On tmpfs ($place):"; else echo "On disk ($place):"; fi
    echo
    echo "| data set | entries | classic MB | html5 MB | classic ms | html5 ms | html5 / classic | classic peak KiB | html5 peak KiB |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    for set in "${sets[@]}"; do style_row "$place" "$set"; done
done
