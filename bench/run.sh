#!/usr/bin/env bash
# Times the page writer on generated input of about 200 MB beside `cat q a > out`
# on the same files, in one run, and reports its peak memory above the idle size
# of the same program on a tiny input. Three data sets of the same entries: both
# files CP932 (a CP932 page), both UTF-8 (a UTF-8 page, copied as stored), and
# CP932 questions beside UTF-8 answers (a UTF-8 page, the questions converted).
#
#   bench/run.sh [BUILD_DIR] [ENTRIES]     (defaults: build-bench, 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build-bench}
entries=${2:-1000000}
runs=5

build_release "$build" gen_data bench_write
writer=$build/bench/bench_write

clean_outputs() { rm -f "$work/out" "$work/page.htm"; }
copy_with_cat() { cat "$work/q.txt" "$work/a.txt" >"$work/out"; }
# The same copy made as durable as the page: flushed to the disk.
copy_with_cat_and_sync() { cat "$work/q.txt" "$work/a.txt" >"$work/out" && sync "$work/out"; }
write_page() { "$writer" "$entries" "$work/q.txt" "$work/a.txt" "$work/page.htm"; }

# bench_set NAME QUESTION_ENCODING ANSWER_ENCODING
bench_set() {
    local name=$1 encodings=("$2" "$3") peak idle
    "$build/bench/gen_data" "$entries" "$work/q.txt" "$work/a.txt" "${encodings[@]}"
    "$build/bench/gen_data" 3 "$work/tiny-q.txt" "$work/tiny-a.txt" "${encodings[@]}"
    cat "$work/q.txt" "$work/a.txt" >/dev/null  # both start from the page cache
    best_of "$runs" copy_with_cat copy_with_cat_and_sync write_page

    clean_outputs
    peak=$(peak_kib "$writer" "$entries" "$work/q.txt" "$work/a.txt" "$work/page.htm")
    idle=$(peak_kib "$writer" 3 "$work/tiny-q.txt" "$work/tiny-a.txt" "$work/tiny.htm")

    echo "$name ($2 questions, $3 answers)"
    echo "input:  $entries entries, $(size_mb "$work/q.txt" "$work/a.txt") MB; page $(size_mb "$work/page.htm") MB"
    echo "cat:    $(ms "${BEST[copy_with_cat]}") ms (best of $runs)"
    echo "cat+sync: $(ms "${BEST[copy_with_cat_and_sync]}") ms (best of $runs)"
    echo "write:  $(ms "${BEST[write_page]}") ms (best of $runs)"
    echo "ratio:  $(ratio "${BEST[write_page]}" "${BEST[copy_with_cat]}") x cat (goal 1.5)"
    echo "ratio:  $(ratio "${BEST[write_page]}" "${BEST[copy_with_cat_and_sync]}") x cat+sync"
    echo "memory: peak $peak KiB, idle $idle KiB, above idle $((peak - idle)) KiB (goal 8192)"
    rm -f "$work"/*.txt "$work"/*.htm "$work/out"
}

bench_set CP932 cp932 cp932
echo
bench_set UTF-8 utf8 utf8
echo
bench_set mixed cp932 utf8
