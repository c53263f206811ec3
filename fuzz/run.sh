#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz and runs the three side by side, each for FUZZ_SECONDS (60).
# Each works on a copy of its seed corpus, so the repository's stays as it is.
# Any crash, leak, hang or sanitizer report fails the run; the input that
# caused it is kept in build-fuzz/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-60}
targets=(page_writer settings_reader attribute_rules)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVEXA_FUZZ=ON -DVEXA_SANITIZE=ON -DVEXA_WITH_QT=OFF \
  -DBUILD_TESTING=OFF -DVEXA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

pids=()
for target in "${targets[@]}"; do
  work=$scratch/$target
  artifacts=$root/build-fuzz/artifacts/$target
  mkdir -p "$work/corpus" "$work/tmp" "$artifacts"
  cp fuzz/corpus/"$target"/* "$work/corpus/"
  TMPDIR=$work/tmp "$root/build-fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$work/corpus" >"$work/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$target: clean, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$target/log" | grep -o '[0-9]*$') runs"
  else
    failed=1
    echo "$target: FAILED; log follows, inputs in build-fuzz/artifacts/$target/" >&2
    tail -n 60 "$scratch/$target/log" >&2
  fi
done
exit "$failed"
