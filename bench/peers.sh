#!/usr/bin/env bash
# The headless write (`vexa --write` with the default form, from a copy of the
# built program in a folder of its own) beside `cat q a > out`, a straightforward
# awk script and a straightforward Python script doing the same merge
# (bench/peers/), on the same generated files, in one run: the best time of
# each, its ratio to cat and its peak memory, and whether each script's page is
# byte for byte the one Vexa wrote.
#
#   bench/peers.sh [BUILD_DIR] [ENTRIES]     (defaults: build-bench, 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build-bench}
entries=${2:-1000000}
runs=3

build_release "$build" gen_data vexa
python=$(python3 -c 'import sys; print(sys.executable)')  # not a version manager's shim
awk_name=$(awk --version 2>/dev/null | head -n 1 | cut -d, -f1 || true)

cp "$build/app/vexa" "$work/vexa"
q=$work/q.txt a=$work/a.txt
"$build/bench/gen_data" "$entries" "$q" "$a"
cat "$q" "$a" >/dev/null  # all start from the page cache

clean_outputs() { rm -f "$work/out" "$work/page.htm" "$work/awk.htm" "$work/python.htm"; }
copy_with_cat() { cat "$q" "$a" >"$work/out"; }
vexa_write() { "$work/vexa" --write --count "$entries" --question "$q" --answer "$a" --output page; }
awk_merge() { awk -v count="$entries" -f bench/peers/merge.awk "$q" "$a" >"$work/awk.htm"; }
python_merge() { "$python" bench/peers/merge.py "$entries" "$q" "$a" "$work/python.htm"; }
best_of "$runs" copy_with_cat vexa_write awk_merge python_merge

clean_outputs
declare -A PEAK
PEAK[copy_with_cat]=$(peak_kib sh -c 'exec cat "$1" "$2" >"$3"' sh "$q" "$a" "$work/out")
PEAK[vexa_write]=$(peak_kib "$work/vexa" --write --count "$entries" --question "$q" --answer "$a" --output page)
PEAK[awk_merge]=$(peak_kib sh -c 'exec awk -v count="$1" -f bench/peers/merge.awk "$2" "$3" >"$4"' sh \
    "$entries" "$q" "$a" "$work/awk.htm")
PEAK[python_merge]=$(peak_kib "$python" bench/peers/merge.py "$entries" "$q" "$a" "$work/python.htm")

same() { if cmp -s "$work/page.htm" "$1"; then echo "yes (cmp)"; else echo "NO"; fi; }
echo "input: $entries entries, $(size_mb "$q" "$a") MB; page $(size_mb "$work/page.htm") MB; best of $runs runs"
echo
echo "| | Time ms | x cat | Peak memory KiB | Page the same as Vexa's |"
echo "|---|---:|---:|---:|---|"
row() { echo "| $1 | $(ms "${BEST[$2]}") | $(ratio "${BEST[$2]}" "${BEST[copy_with_cat]}") | ${PEAK[$2]} | $3 |"; }
row '`cat q a > out`' copy_with_cat "(a copy)"
row '`vexa --write`' vexa_write "(itself)"
row "awk script ($awk_name)" awk_merge "$(same "$work/awk.htm")"
row "Python script ($("$python" --version))" python_merge "$(same "$work/python.htm")"
