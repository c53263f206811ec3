#!/usr/bin/env bash
# Times the page with its answers shown, the worksheet (every answer cell
# empty) and, in the modern page, the folded answers, of the same inputs in
# turns, for each data set, on disk and on tmpfs: the median of each and the
# median of the rounds' ratios to the page with its answers shown.
#
#   bench/answers.sh [BUILD_DIR] [ENTRIES]     (defaults: build-bench, 1000000)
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

# answers_row DIR SET: the data set's five pages timed in turns.
answers_row() {
    local dir=$1 set=$2
    inputs_ready "$dir" "$set" "$entries" 8 || return 0
    clean_outputs() { rm -f "$dir/page.htm"; }
    classic_shown() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/page.htm" classic shown; }
    classic_blank() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/page.htm" classic blank; }
    html5_shown() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/page.htm" html5 shown; }
    html5_blank() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/page.htm" html5 blank; }
    html5_folded() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/page.htm" html5 folded; }
    paired "$rounds" classic_shown classic_blank html5_shown html5_blank html5_folded
    echo "| ${SET_TITLE[$set]} | $entries |" \
        "$(median_ms classic_shown) | $(median_ms classic_blank) | $(median_ratio classic_blank classic_shown) |" \
        "$(median_ms html5_shown) | $(median_ms html5_blank) | $(median_ratio html5_blank html5_shown) |" \
        "$(median_ms html5_folded) | $(median_ratio html5_folded html5_shown) |"
    rm -f "$dir"/*.txt "$dir"/*.htm
}

echo "Now: $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' and changes'); medians of $rounds rounds."
for place in "${places[@]}"; do
    echo
    if on_tmpfs "$place"; then echo "On tmpfs ($place):"; else echo "On disk ($place):"; fi
    echo
    echo "| data set | entries | classic shown ms | classic blank ms | blank / shown | html5 shown ms | html5 blank ms | blank / shown | html5 folded ms | folded / shown |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for set in "${sets[@]}"; do answers_row "$place" "$set"; done
done
