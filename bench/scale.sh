#!/usr/bin/env bash
# Times the page writer beside `cat q a > out` at growing sizes, 10^4 to 10^7
# entries by default, and reports its peak memory at each beside its idle size.
# Each size's data is generated into a temporary folder and removed after it;
# 10^7 entries take about 7 GB of disk while they run (input, page, cat's copy).
#
#   bench/scale.sh [BUILD_DIR] [ENTRIES...]     (default: build-bench 10000 ... 10000000)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build-bench}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000 10000000)

build_release "$build" gen_data bench_write
writer=$build/bench/bench_write

"$build/bench/gen_data" 3 "$work/tiny-q.txt" "$work/tiny-a.txt"
idle=$(peak_kib "$writer" 3 "$work/tiny-q.txt" "$work/tiny-a.txt" "$work/tiny.htm")

clean_outputs() { rm -f "$work/out" "$work/page.htm"; }
copy_with_cat() { cat "$work/q.txt" "$work/a.txt" >"$work/out"; }
write_page() { "$writer" "$entries" "$work/q.txt" "$work/a.txt" "$work/page.htm"; }

echo "| Entries | Input MB | Page MB | cat ms | write ms | ratio | write ns per input byte | peak KiB |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for entries in "${sizes[@]}"; do
    "$build/bench/gen_data" "$entries" "$work/q.txt" "$work/a.txt"
    cat "$work/q.txt" "$work/a.txt" >/dev/null  # both start from the page cache
    runs=$((entries >= 10000000 ? 3 : 5))
    best_of "$runs" copy_with_cat write_page
    clean_outputs
    peak=$(peak_kib "$writer" "$entries" "$work/q.txt" "$work/a.txt" "$work/page.htm")
    input_bytes=$(du -cb "$work/q.txt" "$work/a.txt" | tail -n 1 | cut -f1)
    per_byte=$(awk -v us="${BEST[write_page]}" -v b="$input_bytes" 'BEGIN { printf "%.2f", us * 1000 / b }')
    echo "| $entries | $(size_mb "$work/q.txt" "$work/a.txt") | $(size_mb "$work/page.htm") |" \
        "$(ms "${BEST[copy_with_cat]}") | $(ms "${BEST[write_page]}") |" \
        "$(ratio "${BEST[write_page]}" "${BEST[copy_with_cat]}") | $per_byte | $peak |"
    rm -f "$work/q.txt" "$work/a.txt" "$work/out" "$work/page.htm"
done
echo "idle: $idle KiB (the writer on 3 entries); best of 5 runs, of 3 at 10^7 entries"
