#!/usr/bin/env bash
# Times the page writer on generated input of about 200 MB beside `cat q a > out`
# on the same files, in one run, and reports its peak memory above the idle size
# of the same program on a tiny input.
#
#   bench/run.sh [BUILD_DIR] [ENTRIES]     (defaults: build-bench, 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
entries=${2:-1000000}
runs=5
export LC_ALL=C

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVEXA_WITH_QT=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target gen_data bench_write >/dev/null
writer=$build/bench/bench_write

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/gen_data" "$entries" "$work/q.txt" "$work/a.txt"
"$build/bench/gen_data" 3 "$work/tiny-q.txt" "$work/tiny-a.txt"
cat "$work/q.txt" "$work/a.txt" >/dev/null  # both start from the page cache

now() { date +%s%N; }
time_cat() {
    local start
    start=$(now)
    cat "$work/q.txt" "$work/a.txt" >"$work/out"
    echo $((($(now) - start) / 1000000))
}
time_page() {
    local start
    start=$(now)
    "$writer" "$entries" "$work/q.txt" "$work/a.txt" "$work/page.htm" >/dev/null
    echo $((($(now) - start) / 1000000))
}

# The best of several runs, taken in turns so that both see the same machine.
best_cat=0 best_page=0
for _ in $(seq "$runs"); do
    rm -f "$work/out" "$work/page.htm"
    cat_ms=$(time_cat)
    page_ms=$(time_page)
    if [ "$best_cat" -eq 0 ] || [ "$cat_ms" -lt "$best_cat" ]; then best_cat=$cat_ms; fi
    if [ "$best_page" -eq 0 ] || [ "$page_ms" -lt "$best_page" ]; then best_page=$page_ms; fi
done

peak_kib() { /usr/bin/time -f %M "$writer" "$@" 2>&1 >/dev/null | tail -n 1; }
rm -f "$work/page.htm"
peak=$(peak_kib "$entries" "$work/q.txt" "$work/a.txt" "$work/page.htm")
idle=$(peak_kib 3 "$work/tiny-q.txt" "$work/tiny-a.txt" "$work/tiny.htm")

input_mb=$(( ($(stat -c %s "$work/q.txt") + $(stat -c %s "$work/a.txt")) / 1000000 ))
page_mb=$(( $(stat -c %s "$work/page.htm") / 1000000 ))
echo "input:  $entries entries, $input_mb MB; page $page_mb MB"
echo "cat:    $best_cat ms (best of $runs)"
echo "write:  $best_page ms (best of $runs)"
awk -v w="$best_page" -v c="$best_cat" 'BEGIN { printf "ratio:  %.2f x cat (goal 1.5)\n", w / c }'
echo "memory: peak $peak KiB, idle $idle KiB, above idle $((peak - idle)) KiB (goal 8192)"
